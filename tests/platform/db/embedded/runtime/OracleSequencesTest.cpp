// What the sequence functions do beyond the rows the dialect cases check: a file opened read-only
// keeps its sequences where they are, and a connection's CURRVAL is its own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/core/Exception.h"
#include "platform/db/embedded/runtime/OracleSequences.h"

namespace r08::sql {
namespace {

class Connection {
public:
    Connection(const std::string &path, int flags) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr), SQLITE_OK);
        registerSequenceFunctions(db_);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    sqlite3 *db() const { return db_; }

    // The value of a one-value statement, or its error.
    std::string value(const char *sql) const {
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK);
        const bool row = sqlite3_step(stmt) == SQLITE_ROW;
        std::string out =
            row ? reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)) : sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};

TEST(OracleSequences, ReadOnlyFileAndSessions) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "sequences.db").string();
    std::filesystem::remove(path);
    {
        Connection writer(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        SequenceInfo s;
        s.name = "S";
        createSequence(writer.db(), s);
        Connection other(path, SQLITE_OPEN_READWRITE);
        EXPECT_EQ(writer.value("SELECT ora_nextval('S')"), "1");
        EXPECT_EQ(other.value("SELECT ora_nextval('S')"), "2");
        EXPECT_EQ(writer.value("SELECT ora_currval('S')"), "1"); // the session's own last value
        EXPECT_EQ(writer.value("SELECT ora_nextval('T')"), "ORA-02289: sequence does not exist");
        s.increment = 0;
        EXPECT_THROW(createSequence(writer.db(), s), core::Exception);
    }
    Connection reader(path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(reader.value("SELECT ora_nextval('S')"), "ORA-16000: database open for read-only access");
    ASSERT_EQ(readSequenceStates(reader.db()).size(), 1u);
    EXPECT_EQ(readSequenceStates(reader.db())[0].lastValue, 2);
    std::filesystem::remove(path);
}

} // namespace
} // namespace r08::sql

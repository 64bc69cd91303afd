// The constructs of tests/platform/sql/DialectCases.h on both back ends, through the module's own
// connections (role, language parameters, company): each gives the enterprise database's rows, or
// its error, on the embedded database and on a server alike, result column names included.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/db/Query.h"
#include "platform/db/embedded/runtime/OracleDates.h"
#include "platform/db/embedded/runtime/OracleSequences.h"
#include "tests/platform/db/postgres/BackendPair.h"
#include "tests/platform/sql/DialectCases.h"

namespace r08::testing {
namespace {

using sql::testing::DialectCase;

// A value as the cases write it: numbers at 15 significant digits, dates as their canonical text.
std::string shown(const db::Field &f) {
    if (f.isNull())
        return "null";
    if (db::isNumeric(f.dataType())) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", f.asFloat());
        return buffer;
    }
    if (f.dataType() == db::DataType::dtDateTime || f.dataType() == db::DataType::dtDateTimeStamp)
        return sql::canonicalDateText(f.asDateTime());
    return f.asString();
}

struct Outcome {
    std::string rows;    // or the error
    std::string columns; // the result's column names
};

Outcome run(db::Connection &c, const std::string &sql) {
    Outcome out;
    db::Query q(&c);
    q.setSqlText(sql);
    try {
        q.open();
        for (const auto &f : q.fields())
            out.columns += f.fieldName() + ";";
        for (; !q.eof(); q.next()) {
            out.rows += out.rows.empty() ? "" : "\n";
            for (std::size_t i = 0; i < q.fields().size(); ++i)
                out.rows += (i ? " | " : "") + shown(q.fields()[i]);
        }
    } catch (const core::Exception &e) {
        out.rows = e.what();
    }
    return out;
}

class DialectDifferential : public ::testing::TestWithParam<DialectCase> {
protected:
    static void SetUpTestSuite() {
        try {
            pair_ = BackendPair::make(
                [](sqlite3 *db) {
                    for (const auto &s : sql::testing::kDialectSequences)
                        sql::createSequence(db, s);
                    sql::createSequence(
                        db, sql::testing::dialectSequence("TALVO_PEC", "SEQ_STORE", 1, 1, 1, 99, false));
                },
                whyNot_);
        } catch (const core::Exception &e) {
            whyNot_ = e.what();
        }
    }
    static void TearDownTestSuite() { pair_.reset(); }

    static inline std::unique_ptr<BackendPair> pair_;
    static inline std::string whyNot_;
};

TEST_P(DialectDifferential, GivesTheSameRowsOnBothBackEnds) {
    R08_REQUIRE_PG_SERVER(pair_, whyNot_);
    const DialectCase &c = GetParam();
    const std::string expected = c.expected;
    Outcome outcomes[2];
    for (const Backend b : {Backend::File, Backend::Server}) {
        auto connection = pair_->sessionConnection(b);
        connection->open();
        outcomes[b == Backend::Server] = run(*connection, c.sql);
    }
    const bool refusal = expected.starts_with("ORA-") || expected.starts_with("not supported");
    for (const Backend b : {Backend::File, Backend::Server}) {
        const std::string &rows = outcomes[b == Backend::Server].rows;
        if (refusal)
            EXPECT_NE(rows.find(expected.starts_with("ORA-") ? expected : "SQL construct not supported"),
                      std::string::npos)
                << backendName(b) << ": " << rows;
        else
            EXPECT_EQ(rows, expected) << backendName(b);
    }
    // A server fails a statement before its first row where the embedded database may fail at a
    // later one, after naming the columns.
    if (!refusal) {
        EXPECT_EQ(outcomes[0].columns, outcomes[1].columns);
    }
}

// NEXTVAL and CURRVAL in the values INSERT and UPDATE store, once per row on both back ends.
TEST_F(DialectDifferential, SequencesInStoredValues) {
    R08_REQUIRE_PG_SERVER(pair_, whyNot_);
    for (const Backend b : {Backend::File, Backend::Server}) {
        auto connection = pair_->sessionConnection(b);
        connection->open();
        for (const char *sql :
             {"INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (TALVO_PEC.SEQ_STORE.NEXTVAL, "
              "TALVO_PEC.SEQ_STORE.NEXTVAL * 100)",
              "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) SELECT TALVO_PEC.SEQ_STORE.NEXTVAL, C.NUMERO + "
              "1 "
              "FROM TALVO.CLAUSULA_IN C",
              "UPDATE TALVO.CLAUSULA_IN X SET NUMERO = TALVO_PEC.SEQ_STORE.NEXTVAL + X.NUMERO, "
              "CARACTER = TALVO_PEC.SEQ_STORE.CURRVAL WHERE X.CHAVE = 2"}) {
            db::Query q(connection.get());
            q.setSqlText(sql);
            q.execSql();
        }
        EXPECT_EQ(
            run(*connection, "SELECT CHAVE, NUMERO, CARACTER FROM TALVO.CLAUSULA_IN ORDER BY CHAVE").rows,
            "1 | 100 | null\n2 | 104 | 3")
            << backendName(b);
        EXPECT_EQ(run(*connection, "SELECT TALVO_PEC.SEQ_STORE.CURRVAL FROM DUAL").rows, "3")
            << backendName(b);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectDifferential, ::testing::ValuesIn(sql::testing::kDialectCases));

} // namespace
} // namespace r08::testing

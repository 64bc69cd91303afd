/*
 * Gives translation tests a database built from a MemoryCatalog: each catalog table becomes a
 * SQLite table named by its storedName, with its columns' type text. rows() translates Oracle SQL
 * against the same catalog, binds named parameters, and returns text rows. Failures to open,
 * create, prepare or step throw std::runtime_error carrying SQLite's message. The catalog is held
 * by reference and must outlive the harness.
 */
#pragma once

// A plain SQLite database in memory, with the Oracle functions registered and the tables of a
// catalog created, on which translated statements are run and their rows read back as text.

#include <sqlite3.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/db/embedded/runtime/OracleFunctions.h"
#include "platform/sql/Catalog.h"
#include "platform/sql/Translator.h"

namespace r08::sql::testing {

// Defaults are a DD/MM/YYYY date format, '.' decimal with ',' group, and a sysdate half a day
// after the start of 2025-12-14. Tests may change any field after the harness is built.
class TestSession : public SessionContext {
public:
    std::string user = "INSPETOR";
    std::string format = "DD/MM/YYYY";
    std::string numeric = ".,";
    core::TDateTime now = core::encodeDate(2025, 12, 14) + 0.5;

    std::string userName() const override { return user; }
    std::string dateFormat() const override { return format; }
    std::string numericCharacters() const override { return numeric; }
    core::TDateTime sysdate() const override { return now; }
};

using Row = std::vector<std::optional<std::string>>;

class SqliteHarness {
public:
    // Column and table names are double-quoted, so stored names are used exactly as given. A
    // failing CREATE throws from exec.
    explicit SqliteHarness(const MemoryCatalog &catalog) : catalog_(catalog) {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open SQLite");
        registerOracleFunctions(db_, session);
        for (const auto &[key, table] : catalog.tables()) {
            std::string ddl = "CREATE TABLE \"" + table.storedName + "\" (";
            for (std::size_t i = 0; i < table.columns.size(); ++i)
                ddl += (i ? ", \"" : "\"") + table.columns[i].name + "\" " + table.columns[i].type.toString();
            exec(ddl + ")");
        }
    }
    ~SqliteHarness() { sqlite3_close(db_); }
    SqliteHarness(const SqliteHarness &) = delete;
    SqliteHarness &operator=(const SqliteHarness &) = delete;

    sqlite3 *db() const { return db_; }

    void exec(const std::string &sqliteText) {
        char *error = nullptr;
        if (sqlite3_exec(db_, sqliteText.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sqliteText);
        }
    }

    // A parameter left at its default kind is bound as NULL, the same as one missing from the map.
    struct Param {
        enum class Kind { Real, Text, Null } kind = Kind::Null;
        double real = 0;
        std::string text;
        static Param number(double v) { return {Kind::Real, v, {}}; }
        static Param string(std::string v) { return {Kind::Text, 0, std::move(v)}; }
    };

    // Translates `oracleSql`, binds `params` by name (missing ones as NULL), runs it and returns its
    // rows as text (NULL as nullopt).
    std::vector<Row> rows(const std::string &oracleSql, const std::map<std::string, Param> &params = {}) {
        return run(translateStatement(oracleSql, catalog_), params);
    }

    // Each name in t.parameters is bound at the index of ":name". SQLITE_TRANSIENT makes SQLite
    // copy the text, so the map need not outlive the bind.
    std::vector<Row> run(const Translation &t, const std::map<std::string, Param> &params) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, t.text.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + t.text);
        for (const auto &name : t.parameters) {
            const int index = sqlite3_bind_parameter_index(stmt, (":" + name).c_str());
            const auto it = params.find(name);
            if (it == params.end() || it->second.kind == Param::Kind::Null)
                sqlite3_bind_null(stmt, index);
            else if (it->second.kind == Param::Kind::Real)
                sqlite3_bind_double(stmt, index, it->second.real);
            else
                sqlite3_bind_text(stmt, index, it->second.text.c_str(), -1, SQLITE_TRANSIENT);
        }
        std::vector<Row> out;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    row.push_back(std::nullopt);
                else
                    row.push_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            }
            out.push_back(std::move(row));
        }
        // The message is read before finalize, while it still describes this statement's last
        // step.
        const std::string error = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(error);
        return out;
    }

    // Public so tests can change the session. The functions registered in the constructor are
    // given this object.
    TestSession session;

private:
    // The catalog is held by reference and used again by every rows() call, so it must outlive the
    // harness.
    const MemoryCatalog &catalog_;
    sqlite3 *db_ = nullptr;
};

} // namespace r08::sql::testing

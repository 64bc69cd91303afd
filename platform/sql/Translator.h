#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sql/Catalog.h"
#include "platform/sql/Dialect.h"

namespace r08::sql {

// One Oracle statement made ready for the database of one dialect.
struct Translation {
    enum class Kind {
        Query,  // a SELECT: `text` returns rows named and typed as `columns`
        Modify, // INSERT, UPDATE or DELETE
        Call,   // BEGIN routine(args); ...; END; run by the database driver itself
        SetRole // SET ROLE role IDENTIFIED BY password; run by the database driver itself
    };
    struct RoutineCall {
        const RoutineInfo *routine = nullptr;
        // SQLite: "SELECT a, b" evaluating the arguments (empty without arguments); the driver then
        // runs the routine itself.
        std::string argumentsSql;
        // PostgreSQL: the server's own CALL of the routine, numbering binds as the whole block does.
        std::string callSql;
    };

    Kind kind = Kind::Query;
    std::string text;                // the statement in the dialect's SQL (Query and Modify)
    std::vector<ColumnInfo> columns; // Query only
    // Bind names in upper case, in order of first use, each once. SQLite keeps the names (":NAME");
    // PostgreSQL numbers them: the n-th name is $n, so the driver binds by position.
    std::vector<std::string> parameters;
    std::vector<RoutineCall> calls; // Call only
    std::string role;               // SetRole only
    std::string rolePassword;       // SetRole only; a secret: never log or show it
};

// The types of parameters as they are bound (upper-case name, type), for those the statement must
// see as typed: a date-time bound value is a DATE. Parameters not listed take the type their use
// asks for. A server driver lists every parameter: PostgreSQL prints each bind with a cast to its
// type ($1::numeric); one not listed is printed bare and the server infers its type from its use.
using ParameterTypes = std::vector<std::pair<std::string, ColumnType>>;

// Translates Oracle statements against one catalog and keeps the translations of the texts it
// has seen (SET ROLE excepted, so that no password stays in memory longer than its statement).
// Safe to share between threads.
class Translator {
public:
    explicit Translator(const Catalog &catalog, std::size_t cacheCapacity = 512);

    // Throws TranslateError.
    std::shared_ptr<const Translation> translate(std::string_view oracleSql, Dialect dialect,
                                                 const ParameterTypes &types = {});

private:
    const Catalog &catalog_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> cache_;
};

// Translates without a cache.
Translation translateStatement(std::string_view oracleSql, const Catalog &catalog,
                               Dialect dialect = Dialect::Sqlite, const ParameterTypes &types = {});

} // namespace r08::sql

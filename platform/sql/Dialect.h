#pragma once

#include <optional>
#include <string_view>

namespace r08::sql {

// The SQL a translation is written in: the embedded database's SQLite or a PostgreSQL server's.
enum class Dialect { Sqlite, Postgres };

constexpr std::string_view dialectName(Dialect d) {
    return d == Dialect::Sqlite ? "sqlite" : "postgres";
}

constexpr std::optional<Dialect> parseDialect(std::string_view name) {
    if (name == "sqlite")
        return Dialect::Sqlite;
    if (name == "postgres")
        return Dialect::Postgres;
    return std::nullopt;
}

} // namespace r08::sql

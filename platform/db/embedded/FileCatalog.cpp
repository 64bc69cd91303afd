#include "platform/db/embedded/FileCatalog.h"

#include <sqlite3.h>

#include "platform/db/embedded/SqliteStatement.h"
#include "platform/db/embedded/runtime/OracleSequences.h"

namespace r08::db::embedded {

FileCatalog::FileCatalog(sqlite3 *db, const std::vector<sql::RoutineInfo> &routines) {
    for (const char *master : {"sqlite_master", "sqlite_temp_master"}) {
        SqliteStatement objects(db, std::string("SELECT name FROM ") + master +
                                        " WHERE type IN ('table', 'view') AND name LIKE '%.%'");
        while (objects.step()) {
            const std::string name = objects.text(0);
            const auto dot = name.find('.');
            std::vector<sql::ColumnInfo> columns;
            SqliteStatement info(db, "SELECT name, type FROM pragma_table_info(?)");
            info.bind(1, name);
            while (info.step())
                columns.push_back({info.text(0), sql::ColumnType::parse(info.text(1))});
            addTable(name.substr(0, dot), name.substr(dot + 1), std::move(columns), name).sessionPrivate =
                master == std::string_view("sqlite_temp_master");
        }
    }
    for (const auto &r : routines)
        addRoutine(r);
    for (auto &s : sql::readSequences(db))
        addSequence(std::move(s));
}

} // namespace r08::db::embedded

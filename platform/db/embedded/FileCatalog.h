#pragma once

#include "platform/db/embedded/SqliteHandles.h"
#include "platform/sql/Catalog.h"

namespace r08::db::embedded {

// The translator's catalog of an embedded database: every table and view named "SCHEMA.NAME" in the
// file (and the connection's temporary ones), with the Oracle types their columns were declared
// with, and the routines of the database's library.
class FileCatalog : public sql::MemoryCatalog {
public:
    FileCatalog(sqlite3 *db, const std::vector<sql::RoutineInfo> &routines);
};

} // namespace r08::db::embedded

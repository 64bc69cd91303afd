#pragma once

#include "platform/sql/Catalog.h"

namespace r08::database {

// The enterprise schemas the report reads: every table and view with its Oracle column types, and
// the server routines its statements call. The embedded database is created from it and the
// translator resolves names against it.
const sql::MemoryCatalog &enterpriseCatalog();

} // namespace r08::database

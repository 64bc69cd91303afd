#pragma once

#include <string>

#include "platform/db/postgres/PgConnection.h"
#include "platform/sql/Catalog.h"

namespace r08::db::postgres {

// The translator's catalog of a server database, read once at connect from the server's own
// catalog (readable before any role is enabled): every table and view of the user schemas with
// Oracle types for its columns, the session's temporary tables under `sessionSchema` (they live in
// pg_temp), and the routines, whose server names "SCHEMA"."PACKAGE.ROUTINE" become
// SCHEMA.PACKAGE.ROUTINE.
class PostgresCatalog : public sql::MemoryCatalog {
public:
    PostgresCatalog(PgConnection &connection, const std::string &sessionSchema);
};

// The Oracle type of a server type as format_type() writes it: numeric(p,s) is NUMBER(p,s),
// character varying(n) VARCHAR2(n), timestamp DATE, text CLOB, bytea BLOB.
sql::ColumnType oracleType(const std::string &serverType);

} // namespace r08::db::postgres

#pragma once

#include <string>
#include <vector>

#include "platform/sql/Catalog.h"

namespace r08::database {

// The enterprise schemas on a database server, from the catalogue that builds the embedded file:
// schemas, tables with their Oracle column types as PostgreSQL types, keys, indexes and views, all
// named as Oracle stores them (upper case, quoted: "TALVO_PEC"."REGISTRO_ABATE"), readable by the
// application role only.
std::vector<std::string> serverSchemaDdl(const std::string &applicationRole);

// "TALVO", "TALVO_FIS", … : every schema of the catalogue's tables and routines.
std::vector<std::string> enterpriseSchemas();

// The enterprise tables (no views, no staging table), as the catalogue holds them.
std::vector<const sql::TableInfo *> enterpriseTables();

// "numeric(10,0)", "varchar(60)", "timestamp(0)", "bytea", "text".
std::string serverColumnType(const sql::ColumnType &type);

// "TALVO_PEC"."REGISTRO_ABATE"
std::string serverTableName(const sql::TableInfo &table);

// "TALVO_PEC"."SEQ_LOTE"; one named without a schema lives in "public".
std::string serverSequenceName(const sql::SequenceInfo &sequence);

// The sequence made when missing and given the declared start, increment, bounds and cycling
// (starting over), usable by the application role.
std::vector<std::string> serverSequenceDdl(const sql::SequenceInfo &sequence,
                                           const std::string &applicationRole);

// The session-private staging table pg_temp."CLAUSULA_IN", made by each session when it connects:
// its rows survive commits and no other session sees them; the application role may use it.
std::vector<std::string> serverStagingTableDdl(const std::string &applicationRole);

// The server-side SQL files: the Oracle functions, roles with passwords, the enterprise routines.
std::string serverSqlFile(const std::string &name);

} // namespace r08::database

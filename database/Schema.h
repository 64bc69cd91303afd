#pragma once

#include <string>
#include <vector>

namespace r08::database {

// SQLite DDL of the enterprise schemas, built from the catalog: every table with its Oracle column
// types as declared types (so SQLite's affinities follow them), primary keys, the indexes the report's
// statements need on a busy day, and the control-point view.
std::vector<std::string> enterpriseDdl();

// The staging table: created as a temporary table on every connection, so its rows are private to
// the connection and outlive commits. Its name shadows nothing in the file.
std::string stagingTableDdl();

} // namespace r08::database

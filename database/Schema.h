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

// The key and the indexes of an enterprise table, by its SQLite name ("TALVO_PEC.LOTE_ABATE"). The
// indexes follow the report's joins: carcass records of a date, their lots, anomalies and
// conformities by record, chamber openings by date. Null for a table without either.
struct TableShape {
    std::vector<std::string> primaryKey;
    std::vector<std::vector<std::string>> indexes;
};
const TableShape *tableShape(const std::string &storedName);

// The enterprise views: each lists the columns of its catalogue entry from one source table.
struct ViewShape {
    std::string view;   // SQLite name of the view
    std::string source; // SQLite name of the table it reads
};
const std::vector<ViewShape> &enterpriseViews();
bool isEnterpriseView(const std::string &storedName);

} // namespace r08::database

#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/GlobalLibrary.h"
#include "database/EnterpriseDatabase.h"
#include "platform/core/DateTime.h"

namespace r08::tools {

// Each command takes the arguments after its name and returns the process exit code: 0 done,
// 1 refused by the database or the translator, 2 a wrong command line.
int dbTranslate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbCreate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbSql(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbSetClockOffset(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// `db create --server URI` and `db copy FILE URI` (ServerCommands.cpp).
bool isServerCreate(const std::vector<std::string> &args);
int dbCreateServer(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbCopy(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// `report pdf`, `report archive` and `report xlsx` run the report and write the one file; `report
// open` reads an archive back and writes it to a file, or shows it in the preview.
int reportPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int reportArchive(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int reportXlsx(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int reportOpen(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// The value of an environment variable, empty when unset.
std::string environment(const char *name);

// The accounts of a new database from R08_DB_USER, R08_DB_PASSWORD and R08_ROLE_PASSWORD, with the
// password cost "interactive" or "minimum"; none, with a message, when a setting is missing or wrong.
std::optional<database::DatabaseAccounts> newAccounts(const std::string &cost, std::ostream &err);

// A date written DD/MM/YYYY.
std::optional<core::TDateTime> parseDate(const std::string &text);

// The shared data module as the report module sets it up, not yet connected: the database file
// `server`, the login from R08_DB_USER and R08_DB_PASSWORD, the role password from R08_ROLE_PASSWORD,
// `company` as the default company. Null, with a message naming the settings, when they are unset.
std::unique_ptr<data::TGlobal_Library> moduleDataModule(const std::string &server, const std::string &company,
                                                        std::ostream &err, const char *command);

} // namespace r08::tools

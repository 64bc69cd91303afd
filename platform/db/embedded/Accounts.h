#pragma once

#include <string>

#include "platform/db/embedded/SqliteHandles.h"

namespace r08::db::embedded {

// Database users, roles and role grants, kept in the database file with Argon2id hashes (libsodium).
// Names are stored in upper case, as the database folds unquoted names.
namespace accounts {

// The work a stored hash asks of every check of its password. The hash text carries its own cost,
// so files made at either cost are checked alike: Interactive for real databases, Minimum for the
// throw-away databases of tests, where a connect would otherwise spend most of its time hashing.
enum class PasswordCost { Interactive, Minimum };

void createTables(sqlite3 *db);
void addUser(sqlite3 *db, const std::string &name, const std::string &password,
             PasswordCost cost = PasswordCost::Interactive);
void addRole(sqlite3 *db, const std::string &role, const std::string &password,
             PasswordCost cost = PasswordCost::Interactive);
void grantRole(sqlite3 *db, const std::string &user, const std::string &role);

bool checkUser(sqlite3 *db, const std::string &name, const std::string &password);
bool isGranted(sqlite3 *db, const std::string &user, const std::string &role);
// False for a role that does not exist as well as for a wrong password.
bool checkRole(sqlite3 *db, const std::string &role, const std::string &password);

// Settings of the database file ("clock_offset_seconds").
void setSetting(sqlite3 *db, const std::string &name, const std::string &value);
std::string setting(sqlite3 *db, const std::string &name, const std::string &fallback);

} // namespace accounts
} // namespace r08::db::embedded

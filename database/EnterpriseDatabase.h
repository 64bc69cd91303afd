#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/db/embedded/Accounts.h"

namespace r08::database {

// The first user of a new database and the password of the application role. Secrets: never
// printed, never part of a message.
struct DatabaseAccounts {
    std::string user;
    std::string password;
    std::string rolePassword;
    // What checking a password costs; the minimum only for throw-away databases (tests, benchmarks).
    db::embedded::accounts::PasswordCost passwordCost = db::embedded::accounts::PasswordCost::Interactive;
};

// Refuses accounts a new database cannot use: a missing user or password, and a user name or password
// the host program cannot pass to the module (its connection parameters are Windows-1252 text).
// Throws core::Exception without naming the secrets.
void checkNewAccounts(const DatabaseAccounts &accounts);

constexpr const char *kApplicationRole = "TALVO_USER";
// The enterprise schemas (TALVO, TALVO_FIS, …), closed to a session until it enables the
// application role.
constexpr const char *kGuardedSchemaPrefix = "TALVO";

// Creates an enterprise database file at `path`: the schemas, the user (granted the application
// role), the role with its password, and whatever `fill` adds. Refuses an existing file; removes a
// half-made one on failure. Throws core::Exception.
void createEnterpriseDatabase(const std::string &path, const DatabaseAccounts &accounts,
                              const std::function<void(sqlite3 *)> &fill = {});

// Sets the server clock's offset from the local clock, in seconds (read by new sessions).
void setClockOffset(const std::string &path, double seconds);

// Registers the enterprise database's driver under the driver id "Ora": a SERVER NAME "postgres://…"
// opens a session on a database server, anything else an embedded database file.
void registerEnterpriseDriver();

} // namespace r08::database

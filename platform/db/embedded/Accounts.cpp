#include "platform/db/embedded/Accounts.h"

#include <sodium.h>
#include <sqlite3.h>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/embedded/SqliteStatement.h"

namespace r08::db::embedded::accounts {

namespace {

void ensureSodium() {
    if (sodium_init() < 0)
        throw core::Exception("the password library could not start");
}

std::string hash(const std::string &password, PasswordCost cost) {
    ensureSodium();
    const bool minimum = cost == PasswordCost::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(),
                          minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw core::Exception("out of memory while hashing a password");
    return out;
}

bool verify(const std::string &stored, const std::string &password) {
    ensureSodium();
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::string storedHash(sqlite3 *db, const char *sql, const std::string &name) {
    SqliteStatement st(db, sql);
    st.bind(1, core::toUpperAscii(name));
    return st.step() ? st.text(0) : std::string();
}

} // namespace

void createTables(sqlite3 *db) {
    execSqlite(db,
               "CREATE TABLE IF NOT EXISTS r08_user (name TEXT PRIMARY KEY, hash TEXT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS r08_role (name TEXT PRIMARY KEY, hash TEXT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS r08_role_grant (user TEXT, role TEXT, PRIMARY KEY (user, role));"
               "CREATE TABLE IF NOT EXISTS r08_setting (name TEXT PRIMARY KEY, value TEXT)");
}

void addUser(sqlite3 *db, const std::string &name, const std::string &password, PasswordCost cost) {
    SqliteStatement st(db, "INSERT OR REPLACE INTO r08_user (name, hash) VALUES (?, ?)");
    st.bind(1, core::toUpperAscii(name)).bind(2, hash(password, cost)).step();
}

void addRole(sqlite3 *db, const std::string &role, const std::string &password, PasswordCost cost) {
    SqliteStatement st(db, "INSERT OR REPLACE INTO r08_role (name, hash) VALUES (?, ?)");
    st.bind(1, core::toUpperAscii(role)).bind(2, hash(password, cost)).step();
}

void grantRole(sqlite3 *db, const std::string &user, const std::string &role) {
    SqliteStatement st(db, "INSERT OR IGNORE INTO r08_role_grant (user, role) VALUES (?, ?)");
    st.bind(1, core::toUpperAscii(user)).bind(2, core::toUpperAscii(role)).step();
}

bool checkUser(sqlite3 *db, const std::string &name, const std::string &password) {
    const std::string stored = storedHash(db, "SELECT hash FROM r08_user WHERE name = ?", name);
    return !stored.empty() && verify(stored, password);
}

bool isGranted(sqlite3 *db, const std::string &user, const std::string &role) {
    SqliteStatement st(db, "SELECT 1 FROM r08_role_grant WHERE user = ? AND role = ?");
    st.bind(1, core::toUpperAscii(user)).bind(2, core::toUpperAscii(role));
    return st.step();
}

bool checkRole(sqlite3 *db, const std::string &role, const std::string &password) {
    const std::string stored = storedHash(db, "SELECT hash FROM r08_role WHERE name = ?", role);
    return !stored.empty() && verify(stored, password);
}

void setSetting(sqlite3 *db, const std::string &name, const std::string &value) {
    SqliteStatement st(db, "INSERT OR REPLACE INTO r08_setting (name, value) VALUES (?, ?)");
    st.bind(1, name).bind(2, value).step();
}

std::string setting(sqlite3 *db, const std::string &name, const std::string &fallback) {
    SqliteStatement st(db, "SELECT value FROM r08_setting WHERE name = ?");
    st.bind(1, name);
    return st.step() ? st.text(0) : fallback;
}

} // namespace r08::db::embedded::accounts

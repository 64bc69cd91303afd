#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/db/postgres/PgHandles.h"

namespace r08::db::postgres {

// An error the server sent, with the fields a caller maps to its own codes.
class PgError : public core::Exception {
public:
    PgError(const std::string &message, std::string sqlState)
        : core::Exception(message), sqlState_(std::move(sqlState)) {}
    // Five characters ("28P01"); empty when the error did not come from the server.
    const std::string &sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

// One result of a statement, read as text.
class PgResult {
public:
    explicit PgResult(pg_result *result);
    PgResult(PgResult &&) noexcept;
    PgResult &operator=(PgResult &&) noexcept;
    ~PgResult();

    int rows() const;
    // The rows an INSERT, UPDATE or DELETE touched; 0 for other statements.
    int affectedRows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    std::string value(int row, int column) const;
    std::string columnName(int column) const;

private:
    pg_result *result_;
};

// A statement parameter in libpq's text form; nullopt is NULL.
using PgParam = std::optional<std::string>;

// One connection to a server. Connection settings are libpq keywords; the value of "dbname" may be
// a whole URI, whose parts later keywords override. A password travels as a keyword, never in a URI.
//
// Every statement waits for its result with the process's StatementWatcher told while it runs, so
// that a long statement can be cancelled. Errors are PgError on one line; when the connection is
// gone their SQLSTATE is of class 08 (or the server's 57P0x when it said why) and lost() is true.
class PgConnection {
public:
    explicit PgConnection(const std::vector<std::pair<std::string, std::string>> &settings);
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;
    ~PgConnection();

    // Runs one or more statements without parameters; the last result.
    PgResult exec(const std::string &sql);
    // Runs one statement with parameters sent apart from its text.
    PgResult exec(const std::string &sql, const std::vector<PgParam> &params);
    // Runs one statement with parameters of the given type OIDs (0: the server infers it).
    PgResult exec(const std::string &sql, const std::vector<unsigned> &types,
                  const std::vector<const char *> &values);
    // The result of a statement already sent with one of libpq's PQsend… calls (`sent` is what the
    // call returned), waited for as every statement is.
    PgResult await(int sent);

    // Asks the server to stop the statement running on this connection; safe from any thread.
    void cancel() const;
    // True when the connection to the server is gone: every further statement fails.
    bool lost() const;
    // The server's version as a number (150018 for 15.18).
    int serverVersion() const;

    // COPY … FROM STDIN: start it, send the data in COPY's text format in pieces of any size, end it.
    void startCopy(const std::string &copyStatement);
    void putCopyData(std::string_view rows);
    void endCopy();

    // A literal or identifier quoted for this connection's encoding.
    std::string quoteLiteral(std::string_view text) const;
    std::string quoteIdentifier(std::string_view name) const;

    // The stored password verifier the server keeps for `user` (SCRAM), computed here so that the
    // password never reaches the server's statement text or logs.
    std::string encryptPassword(const std::string &user, const std::string &password) const;

    pg_conn *handle() const { return conn_; }

private:
    PgResult check(pg_result *result) const;

    pg_conn *conn_ = nullptr;
    pg_cancel *cancel_ = nullptr;
};

// `text` on one line: libpq words some errors over several lines with tabs.
std::string oneLine(std::string text);

// The parts of a server URI a tool needs to tell apart: the database it names.
std::string uriDatabase(const std::string &uri);
// True when `text` is a server URI (postgres:// or postgresql://).
bool isServerUri(std::string_view text);
// True when libpq can read the URI. Its reason is never shown: it quotes the URI, password and all.
bool isValidUri(const std::string &uri);
// True when the URI carries a password (user:password@ or a password parameter), or may: a URI
// libpq cannot read counts as one that does.
bool uriHasPassword(const std::string &uri);
// True when the URI carries the passphrase of a client key (sslpassword).
bool uriHasKeyPassphrase(const std::string &uri);

} // namespace r08::db::postgres

/*
 * Wraps one libpq connection. Statements are sent asynchronously and collected in await, which
 * polls the socket so that a statement watcher hears every tick and can cancel the statement.
 * check turns any result that is not a success into a PgError carrying the server's SQLSTATE, and
 * uses 08006 once the connection is lost. PgResult owns a single pg_result, passes it on when
 * moved, and frees it when destroyed. COPY runs as startCopy, then putCopyData, then endCopy. Free
 * helpers flatten messages to one line and read connection URIs through libpq's parser without
 * showing its error text.
 */
#include "platform/db/postgres/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>

#include "platform/db/StatementWatch.h"

namespace r08::db::postgres {

namespace {

// How often a waiting statement's watcher is told, in milliseconds.
constexpr int kWatchTick = 100;

// Connection is lost: what an error says when the server gave no SQLSTATE of its own for it.
constexpr const char *kConnectionFailure = "08006";

std::string errorField(const pg_result *result, int field) {
    const char *value = PQresultErrorField(result, field);
    // A field the server did not send comes back as null, which becomes the empty string.
    return value ? value : "";
}

// The keywords a connection string or URI sets; nullopt when libpq cannot read it.
std::optional<std::map<std::string, std::string>> conninfoValues(const std::string &text) {
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.c_str(), &error);
    // libpq's error quotes the text, which may hold a password: it is never shown.
    PQfreemem(error);
    if (!options)
        return std::nullopt;
    std::map<std::string, std::string> out;
    // The option array ends at an entry with a null keyword. Only keywords that carry a value are
    // kept.
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            out[o->keyword] = o->val;
    PQconninfoFree(options);
    return out;
}

} // namespace

PgResult::PgResult(pg_result *result) : result_(result) {
}
PgResult::PgResult(PgResult &&other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}
PgResult &PgResult::operator=(PgResult &&other) noexcept {
    // Swapping hands this object's old result to `other`, whose destructor frees it.
    std::swap(result_, other.result_);
    return *this;
}
PgResult::~PgResult() {
    // PQclear ignores null, so a moved-from PgResult destroys cleanly.
    PQclear(result_);
}

int PgResult::rows() const {
    return PQntuples(result_);
}
int PgResult::affectedRows() const {
    // Commands without a row count give "", and atoi("") is 0.
    return std::atoi(PQcmdTuples(result_));
}
int PgResult::columns() const {
    return PQnfields(result_);
}
bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}
std::string PgResult::value(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}
std::string PgResult::columnName(int column) const {
    return PQfname(result_, column);
}

PgConnection::PgConnection(const std::vector<std::pair<std::string, std::string>> &settings) {
    std::vector<const char *> keywords, values;
    for (const auto &[k, v] : settings) {
        keywords.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // Both arrays end in null, as libpq requires. The final 1 lets a "dbname" value be a whole
    // connection string or URI. The pointers borrow from `settings`, which outlives the call.
    conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!conn_)
        throw PgError("out of memory while connecting to the database server", "");
    // The server's notices ("already exists, skipping") are not the caller's business.
    PQsetNoticeProcessor(
        conn_, [](void *, const char *) {}, nullptr);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = oneLine(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        // libpq words a refused password as "password authentication failed"; its SQLSTATE is not
        // handed back for a failed start-up, so the caller reads the text.
        throw PgError(message, "");
    }
    // PQcancel works through this separate object, which lets cancel() run from the watcher's
    // callback while await is still waiting.
    cancel_ = PQgetCancel(conn_);
}

PgConnection::~PgConnection() {
    PQfreeCancel(cancel_);
    PQfinish(conn_);
}

void PgConnection::cancel() const {
    // Receives libpq's failure text, which is not used.
    char reason[256];
    // A failed request leaves the statement running: nothing else to do.
    if (cancel_)
        PQcancel(cancel_, reason, sizeof reason);
}

bool PgConnection::lost() const {
    return PQstatus(conn_) != CONNECTION_OK;
}

int PgConnection::serverVersion() const {
    return PQserverVersion(conn_);
}

PgResult PgConnection::await(int sent) {
    // `sent` is PQsend*'s 1 or 0. A 0 skips both loops, and check(nullptr) then reports
    // PQerrorMessage.
    if (sent) {
        db::StatementWatcher *watcher = db::statementWatcher();
        bool told = false;
        while (PQisBusy(conn_)) {
            pollfd socket{PQsocket(conn_), POLLIN, 0};
            if (socket.fd < 0)
                break;
            // Without a watcher, poll blocks until data arrives. With one, each 100 ms timeout
            // tells the watcher and offers it cancel(), and finished() is called once afterwards
            // only if it was ever told. EINTR retries the wait.
            const int ready = poll(&socket, 1, watcher ? kWatchTick : -1);
            if (ready == 0) {
                told = true;
                watcher->waiting([this] { cancel(); });
                continue;
            }
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || !PQconsumeInput(conn_))
                break; // the connection is gone: PQgetResult says so
        }
        if (told)
            watcher->finished();
    }
    // As PQexec: the first error, else the last result; COPY's result ends the statement's part.
    pg_result *kept = nullptr;
    // Matches PQexec: once a FATAL_ERROR is kept, later results are dropped; otherwise each result
    // replaces the one before. A COPY state stops the loop so that startCopy can go on to
    // putCopyData.
    while (pg_result *next = sent ? PQgetResult(conn_) : nullptr) {
        const ExecStatusType status = PQresultStatus(next);
        const bool failed = status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE;
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
        } else {
            PQclear(kept);
            kept = next;
        }
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            break;
        if (failed && lost())
            break;
    }
    return check(kept);
}
PgResult PgConnection::check(pg_result *result) const {
    const ExecStatusType status = PQresultStatus(result);
    // COPY_IN counts as success for startCopy. COPY_OUT and COPY_BOTH are reported as errors.
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
        return PgResult(result);
    const std::string message = result ? errorField(result, PG_DIAG_MESSAGE_PRIMARY) : "";
    std::string state = result ? errorField(result, PG_DIAG_SQLSTATE) : "";
    PQclear(result);
    // With no primary message, for instance when the result is null, libpq's own connection
    // message is used.
    const std::string text = oneLine(message.empty() ? std::string(PQerrorMessage(conn_)) : message);
    // A connection that is gone says so whatever the last words were; the server's own reason
    // (57P01 "terminating connection due to administrator command") is kept.
    if (lost() && !state.starts_with("08") && !state.starts_with("57P0"))
        state = kConnectionFailure;
    throw PgError(text, state);
}

PgResult PgConnection::exec(const std::string &sql) {
    return await(PQsendQuery(conn_, sql.c_str()));
}

PgResult PgConnection::exec(const std::string &sql, const std::vector<PgParam> &params) {
    std::vector<const char *> values;
    for (const PgParam &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return exec(sql, std::vector<unsigned>(values.size(), 0), values);
}

PgResult PgConnection::exec(const std::string &sql, const std::vector<unsigned> &types,
                            const std::vector<const char *> &values) {
    static_assert(sizeof(Oid) == sizeof(unsigned));
    return await(PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()),
                                   reinterpret_cast<const Oid *>(types.data()), values.data(), nullptr,
                                   nullptr, 0));
}

void PgConnection::startCopy(const std::string &copyStatement) {
    // The COPY_IN result is dropped, leaving the connection in copy mode for putCopyData.
    exec(copyStatement);
}

void PgConnection::putCopyData(std::string_view rows) {
    // Empty chunks are skipped. Any return other than 1 is treated as a lost connection (08006).
    if (!rows.empty() && PQputCopyData(conn_, rows.data(), static_cast<int>(rows.size())) != 1)
        throw PgError(oneLine(PQerrorMessage(conn_)), kConnectionFailure);
}

void PgConnection::endCopy() {
    if (PQputCopyEnd(conn_, nullptr) != 1)
        throw PgError(oneLine(PQerrorMessage(conn_)), kConnectionFailure);
    // Collects the command's final result, so an error the server found in the copied rows
    // surfaces here as PgError.
    await(1);
}

std::string PgConnection::quoteLiteral(std::string_view text) const {
    char *quoted = PQescapeLiteral(conn_, text.data(), text.size());
    if (!quoted)
        throw PgError(PQerrorMessage(conn_), "");
    std::string out = quoted;
    PQfreemem(quoted);
    return out;
}

std::string PgConnection::quoteIdentifier(std::string_view name) const {
    char *quoted = PQescapeIdentifier(conn_, name.data(), name.size());
    if (!quoted)
        throw PgError(PQerrorMessage(conn_), "");
    std::string out = quoted;
    PQfreemem(quoted);
    return out;
}

std::string PgConnection::encryptPassword(const std::string &user, const std::string &password) const {
    // The SCRAM-SHA-256 verifier is computed by libpq on the client, using this connection.
    char *verifier = PQencryptPasswordConn(conn_, password.c_str(), user.c_str(), "scram-sha-256");
    if (!verifier)
        throw PgError("the password could not be prepared for the server", "");
    std::string out = verifier;
    PQfreemem(verifier);
    return out;
}

// Collapses each run of blanks, tabs and line breaks into one space and drops any at the start or
// end: "ERROR:  x\n  DETAIL" gives "ERROR: x DETAIL". A blank is only marked once `out` has text,
// and a trailing one is never followed by a character.
std::string oneLine(std::string text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string uriDatabase(const std::string &uri) {
    const auto values = conninfoValues(uri);
    // Empty when libpq cannot read the URI or it names no dbname.
    return values && values->contains("dbname") ? values->at("dbname") : std::string();
}

bool isServerUri(std::string_view text) {
    return text.starts_with("postgres://") || text.starts_with("postgresql://");
}

bool isValidUri(const std::string &uri) {
    return conninfoValues(uri).has_value();
}

bool uriHasPassword(const std::string &uri) {
    const auto values = conninfoValues(uri);
    // Text that libpq cannot read answers true here and in uriHasKeyPassphrase.
    return !values || values->contains("password");
}

bool uriHasKeyPassphrase(const std::string &uri) {
    const auto values = conninfoValues(uri);
    return !values || values->contains("sslpassword");
}

} // namespace r08::db::postgres

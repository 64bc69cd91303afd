#include "platform/db/postgres/PgConnection.h"

#include <libpq-fe.h>

namespace r08::db::postgres {

namespace {

std::string errorField(const pg_result *result, int field) {
    const char *value = PQresultErrorField(result, field);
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
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            out[o->keyword] = o->val;
    PQconninfoFree(options);
    return out;
}

} // namespace

PgResult::PgResult(pg_result *result) : result_(result) {}
PgResult::PgResult(PgResult &&other) noexcept : result_(other.result_) { other.result_ = nullptr; }
PgResult &PgResult::operator=(PgResult &&other) noexcept {
    std::swap(result_, other.result_);
    return *this;
}
PgResult::~PgResult() { PQclear(result_); }

int PgResult::rows() const { return PQntuples(result_); }
int PgResult::columns() const { return PQnfields(result_); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
std::string PgResult::value(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}
std::string PgResult::columnName(int column) const { return PQfname(result_, column); }

PgConnection::PgConnection(const std::vector<std::pair<std::string, std::string>> &settings) {
    std::vector<const char *> keywords, values;
    for (const auto &[k, v] : settings) {
        keywords.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!conn_)
        throw PgError("out of memory while connecting to the database server", "");
    // The server's notices ("already exists, skipping") are not the caller's business.
    PQsetNoticeProcessor(conn_, [](void *, const char *) {}, nullptr);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        PQfinish(conn_);
        conn_ = nullptr;
        // libpq words a refused password as "password authentication failed"; its SQLSTATE is not
        // handed back for a failed start-up, so the caller reads the text.
        throw PgError(message, "");
    }
}

PgConnection::~PgConnection() { PQfinish(conn_); }

PgResult PgConnection::check(pg_result *result) const {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
        return PgResult(result);
    const std::string message = result ? errorField(result, PG_DIAG_MESSAGE_PRIMARY) : "";
    const std::string state = result ? errorField(result, PG_DIAG_SQLSTATE) : "";
    PQclear(result);
    std::string text = message.empty() ? std::string(PQerrorMessage(conn_)) : message;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    throw PgError(text, state);
}

PgResult PgConnection::exec(const std::string &sql) { return check(PQexec(conn_, sql.c_str())); }

PgResult PgConnection::exec(const std::string &sql, const std::vector<PgParam> &params) {
    std::vector<const char *> values;
    for (const PgParam &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return check(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0));
}

void PgConnection::startCopy(const std::string &copyStatement) { exec(copyStatement); }

void PgConnection::putCopyData(std::string_view rows) {
    if (!rows.empty() && PQputCopyData(conn_, rows.data(), static_cast<int>(rows.size())) != 1)
        throw PgError(PQerrorMessage(conn_), "");
}

void PgConnection::endCopy() {
    if (PQputCopyEnd(conn_, nullptr) != 1)
        throw PgError(PQerrorMessage(conn_), "");
    check(PQgetResult(conn_));
    // The command's end: libpq hands back a null result once COPY is done.
    while (pg_result *extra = PQgetResult(conn_))
        check(extra);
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
    char *verifier = PQencryptPasswordConn(conn_, password.c_str(), user.c_str(), "scram-sha-256");
    if (!verifier)
        throw PgError("the password could not be prepared for the server", "");
    std::string out = verifier;
    PQfreemem(verifier);
    return out;
}

std::string uriDatabase(const std::string &uri) {
    const auto values = conninfoValues(uri);
    return values && values->contains("dbname") ? values->at("dbname") : std::string();
}

bool isServerUri(std::string_view text) {
    return text.starts_with("postgres://") || text.starts_with("postgresql://");
}

bool isValidUri(const std::string &uri) { return conninfoValues(uri).has_value(); }

bool uriHasPassword(const std::string &uri) {
    const auto values = conninfoValues(uri);
    return !values || values->contains("password");
}

} // namespace r08::db::postgres

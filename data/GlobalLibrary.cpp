#include "data/GlobalLibrary.h"

#include <optional>

#include "platform/core/FloatConvert.h"
#include "platform/db/Query.h"

namespace r08::data {

TGlobal_Library *Global_Library = nullptr;

namespace {

constexpr const char *kSetCompany = "BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;";

// The host's "DEFAULT COMPANY" as a number in the locale's notation; anything else means company 0.
double defaultCompany(const db::Connection &connection) {
    const std::optional<std::string> text = connection.param("DEFAULT COMPANY");
    return text ? core::tryStrToFloat(*text, core::defaultFormatSettings()).value_or(0) : 0;
}

} // namespace

TGlobal_Library::TGlobal_Library(RolePasswordSource rolePassword, ActivityLog log)
    : DBXConnection("Ora"), SQLconectionThreads("Ora"), rolePassword_(std::move(rolePassword)),
      log_(std::move(log)) {
    DBXConnection.setAfterConnect(
        [this](db::Connection &connection) { DBXConnectionAfterConnect(connection); });
    FormCreate();
}

TGlobal_Library::~TGlobal_Library() = default;

void TGlobal_Library::FormCreate() {
    SQLconectionThreads.close();
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection &connection) {
    // One query for the three steps; an error stops the rest and leaves the earlier steps in force.
    db::Query query(&connection);
    // One line, whatever the password holds, so it can never be split into another statement.
    query.setSql({std::string("SET ROLE TALVO_USER IDENTIFIED BY") + " " + rolePassword_()});
    query.execSql();
    // The role must be on before the server's procedures run; the language parameters before any
    // statement hands the server a day/month/year text.
    query.setSql({"BEGIN TALVO.SET_NLS_PARAMETERS; END;"});
    query.execSql();
    query.setSql({kSetCompany});
    query.paramByName("empresa").setAsFloat(defaultCompany(connection));
    query.execSql();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
    db::Query query(&DBXConnection);
    query.setSql({kSetCompany});
    query.paramByName("empresa").setAsFloat(codigo_empresa);
    query.execSql();
}

void TGlobal_Library::SaveLog(const std::string &msg, const std::string &Nome) {
    log_.save(msg, Nome);
}

} // namespace r08::data

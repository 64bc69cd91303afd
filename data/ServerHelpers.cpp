#include "data/ServerHelpers.h"

#include <exception>

#include "data/GlobalLibrary.h"
#include "platform/core/Exception.h"

namespace r08::data {

namespace {

db::Connection &sharedConnection() {
    if (!Global_Library)
        throw core::Exception("the shared data module does not exist");
    return Global_Library->DBXConnection;
}

// The staging table's column line for a value's type code; nullptr for a type it cannot hold. The
// whole code is compared, so array and by-reference variants never match.
const char *stagingColumnLine(std::uint16_t typeCode) {
    switch (typeCode) {
    case core::varSmallint:
    case core::varInteger:
    case core::varSingle:
    case core::varDouble:
    case core::varCurrency:
    case core::varByte:
        return "NUMERO ) ";
    case core::varDate:
        return "DATA )";
    case core::varString:
    case core::varUString:
        return "CARACTER ) ";
    default:
        return nullptr;
    }
}

} // namespace

core::TDateTime GetServerDateTime() {
    db::Query query(&sharedConnection());
    query.setSql({"SELECT SYSDATE \"Data\" FROM DUAL"});
    query.open();
    const core::TDateTime value = query.fieldByName("Data").asDateTime();
    query.close();
    return value;
}

void ClearInClause(std::int32_t chave) {
    db::Query query(&sharedConnection());
    query.setSql({"DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave"});
    query.paramByName("Chave").setAsInteger(chave);
    query.execSql();
}

void AddInClause(std::int32_t chave, const core::Variant &valor) {
    const char *column = stagingColumnLine(valor.typeCode());
    if (!column)
        throw core::Exception("Tipo de dado inválido!");
    db::Query query(&sharedConnection());
    query.setSql({"INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , ", column, "VALUES ( :CHAVE , :DADOS )"});
    query.paramByName("CHAVE").setAsInteger(chave);
    query.paramByName("DADOS").setValue(valor);
    query.execSql();
}

void ReplaceInSQL(db::Query &query, const std::string &marker, const std::string &replacement) {
    std::vector<std::string> lines = query.sql();
    for (std::string &line : lines)
        line = ReplaceAllText(line, marker, replacement);
    query.setSql(std::move(lines));
}

std::string ReplaceAllText(const std::string &text, const std::string &search,
                           const std::string &replacement) {
    if (search.empty())
        return text;
    std::string result;
    std::size_t rest = 0;
    for (std::size_t found; (found = text.find(search, rest)) != std::string::npos;
         rest = found + search.size())
        result.append(text, rest, found - rest).append(replacement);
    return result.append(text, rest);
}

std::unique_ptr<QImage> GetCompanyLogo() {
    // A missing logo must never stop a report: every failure means "no logo".
    try {
        db::Query query(&sharedConnection());
        query.setSql({"SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA",
                      " WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA"});
        query.open();
        if (query.eof())
            return nullptr;
        const db::Field &logo = query.fieldByName("LOGOTIPO");
        if (logo.isNull())
            return nullptr;
        const std::string bytes = logo.value().toString();
        if (!bytes.starts_with("BM")) // the Windows bitmap file header
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(reinterpret_cast<const uchar *>(bytes.data()),
                                 static_cast<int>(bytes.size()), "BMP"))
            return nullptr;
        return image;
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace r08::data

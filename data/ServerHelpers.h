#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"

namespace r08::data {

// Free-standing helpers on the shared connection Global_Library->DBXConnection. Each creates its own
// query, runs one statement and releases the query on every path. Without a data module they throw
// core::Exception (GetCompanyLogo returns nothing).

// The database server's current date and time ("SELECT SYSDATE "Data" FROM DUAL").
core::TDateTime GetServerDateTime();

// Removes every staged value under `chave` from TALVO.CLAUSULA_IN.
void ClearInClause(std::int32_t chave);

// Stages one value under `chave`: numbers (type codes 2, 3, 4, 5, 6, 17) in NUMERO, date-times (7) in
// DATA, strings (256, 258) in CARACTER; any other type code raises "Tipo de dado inválido!" and writes
// nothing.
void AddInClause(std::int32_t chave, const core::Variant &valor);

// Replaces every occurrence of `marker` in each line of the query's statement (markers split over two
// lines are not found). The statement stays changed.
void ReplaceInSQL(db::Query &query, const std::string &marker, const std::string &replacement);

// Every occurrence of `search` (exact, case-sensitive, non-overlapping, left to right) replaced; an
// empty search text leaves the text as it is.
std::string ReplaceAllText(const std::string &text, const std::string &search,
                           const std::string &replacement);

// The current company's logo, when it is a Windows BMP picture; nothing on any error.
std::unique_ptr<QImage> GetCompanyLogo();

} // namespace r08::data

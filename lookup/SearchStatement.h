#pragma once

// The search convention both search dialogs follow. The caller's SELECT is wrapped and held as a
// list of lines with two marker lines; a search puts its condition line right after the WHERE
// marker, a title sort its ORDER BY line right after the ORDER BY marker. Conditions and sorting
// name the wrapped result's column aliases, so the caller's statement is never edited.
//
// What the user types reaches the database only inside a string literal (quotes doubled, control
// characters removed), and a column name only between double quotes (double quotes doubled).

#include <string>
#include <string_view>
#include <vector>

namespace r08::lookup {

// What a search dialog offers: the grid alone, or the grid with the search bar.
enum class pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The case options of the search bar.
enum class CaseOption { Maiusculas, Minusculas, Identico };

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

// The operator list of the search bar, in its order.
const std::vector<std::string> &operatorItems();

// The index of the last line that contains `marker` anywhere; -1 when none does.
int markerLine(const std::vector<std::string> &lines, std::string_view marker);

// The letters a-z upper-cased (or A-Z lower-cased); every other character, accented letters
// included, unchanged.
std::string upperAZ(std::string text);
std::string lowerAZ(std::string text);

// `value` as the inside of an SQL string literal: control characters removed everywhere, leading
// and trailing blanks removed, every single quote doubled.
std::string literalText(std::string_view value);

// `name` between double quotes, every double quote inside it doubled.
std::string quotedIdentifier(std::string_view name);

// The predicate of a search: LIKE patterns for "Contendo", "Iniciado" and "Finalizado", else the
// operator and the quoted value. % and _ typed by the user keep their LIKE meaning. An operator
// that is not in the list (nor empty) is refused.
std::string Predicado(const std::string &operador, const std::string &valor);

// The condition line of a search on `column` with the operator text and the typed value.
std::string conditionLine(std::string_view column, const std::string &operador, const std::string &valor,
                          CaseOption caseOption);

// Replaces the WHERE marker and any condition line after it by the marker and `condition`.
void putCondition(std::vector<std::string> &lines, const std::string &condition);

// Drops everything from the ORDER BY marker on and appends the marker and the ORDER BY line of
// `fieldName`.
void putOrderBy(std::vector<std::string> &lines, std::string_view fieldName);

} // namespace r08::lookup

/*
 * Builds the texts of translation errors that name a place in the statement; each error also keeps
 * its line and column as numbers for callers that read them.
 */
#include "platform/sql/TranslateError.h"

namespace r08::sql {

std::string describePosition(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

TranslateError syntaxError(int line, int column, std::string_view what) {
    return TranslateError("SQL syntax error at " + describePosition(line, column) + ": " + std::string(what),
                          line, column);
}

TranslateError unsupportedConstruct(int line, int column, std::string_view construct) {
    return TranslateError("SQL construct not supported at " + describePosition(line, column) + ": " +
                              std::string(construct),
                          line, column);
}

} // namespace r08::sql

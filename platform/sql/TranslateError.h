#pragma once

#include <string>
#include <string_view>

#include "platform/core/Exception.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::sql {

// A statement the translator refuses. The message says what and, for syntax and unsupported
// constructs, where ("at line 3, column 7"); name-resolution errors read like the database's own
// ("ORA-00942: table or view does not exist"). line() and column() give the place in the statement
// for every error that has one (0 when none), whether or not the message names it.
class TranslateError : public core::Exception {
public:
    TranslateError(const std::string &message, int line = 0, int column = 0)
        : core::Exception(message), line_(line), column_(column) {}
    // One of the database's errors, at a place in the statement.
    TranslateError(const DatabaseError &error, int line, int column)
        : TranslateError(databaseMessage(error), line, column) {}
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

// "line 3, column 7"
std::string describePosition(int line, int column);

// "SQL syntax error at line L, column C: what"
TranslateError syntaxError(int line, int column, std::string_view what);

// "SQL construct not supported at line L, column C: construct"
TranslateError unsupportedConstruct(int line, int column, std::string_view construct);

} // namespace r08::sql

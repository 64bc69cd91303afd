#pragma once

#include <string>

#include "platform/core/Exception.h"

namespace r08::sql {

// A statement the translator refuses. The message says what and, for syntax and unsupported
// constructs, where ("at line 3, column 7"); name-resolution errors read like the database's own
// ("ORA-00942: table or view does not exist").
class TranslateError : public core::Exception {
public:
    TranslateError(const std::string &message, int line = 0, int column = 0)
        : core::Exception(message), line_(line), column_(column) {}
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

} // namespace r08::sql

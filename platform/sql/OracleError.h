#pragma once

#include <string>
#include <string_view>

#include "platform/core/Exception.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::sql {

// An error the way the enterprise database words it: the message is the whole
// "ORA-nnnnn: text", so it can go to the user (and through SQLite) unchanged.
class OracleError : public core::Exception {
public:
    OracleError(int code, std::string_view text) : core::Exception(databaseMessage(code, text)), code_(code) {}
    explicit OracleError(const DatabaseError &error) : OracleError(error.code, error.text) {}

    int code() const { return code_; }

private:
    int code_;
};

} // namespace r08::sql

#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::sql {

// An error the way the enterprise database words it: the message is the whole
// "ORA-nnnnn: text", so it can go to the user (and through SQLite) unchanged.
class OracleError : public core::Exception {
public:
    OracleError(int code, std::string_view text)
        : core::Exception(databaseMessage(code, text)), code_(code) {}
    explicit OracleError(const DatabaseError &error) : OracleError(error.code, error.text) {}

    // An error whose whole message is made already (one that names a value: argumentOutOfRange).
    static OracleError withMessage(int code, std::string message) {
        return OracleError(code, std::move(message), 0);
    }

    int code() const { return code_; }

private:
    OracleError(int code, std::string message, int) : core::Exception(std::move(message)), code_(code) {}

    int code_;
};

} // namespace r08::sql

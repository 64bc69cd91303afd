#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/Exception.h"

namespace r08::sql {

// An error the way the enterprise database words it: the message is the whole
// "ORA-nnnnn: text", so it can go to the user (and through SQLite) unchanged.
class OracleError : public core::Exception {
public:
    OracleError(int code, std::string_view text) : core::Exception(compose(code, text)), code_(code) {}

    int code() const { return code_; }

private:
    static std::string compose(int code, std::string_view text) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
        return prefix + std::string(text);
    }

    int code_;
};

} // namespace r08::sql

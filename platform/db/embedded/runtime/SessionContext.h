#pragma once

#include <string>

#include "platform/core/DateTime.h"

namespace r08::sql {

// What the registered functions need from the database session.
class SessionContext {
public:
    virtual ~SessionContext() = default;
    virtual std::string userName() const = 0;          // USER
    virtual std::string dateFormat() const = 0;        // NLS_DATE_FORMAT, e.g. "DD-MON-RR"
    virtual std::string numericCharacters() const = 0; // NLS_NUMERIC_CHARACTERS, e.g. ".," (decimal, group)
    virtual core::TDateTime sysdate() const = 0;       // SYSDATE: local time, whole seconds
};

} // namespace r08::sql

#pragma once

#include <functional>
#include <string>

#include "platform/core/Exception.h"

namespace r08::testing {

// The message of what `body` throws; "(no error)" when it throws nothing.
inline std::string errorOf(const std::function<void()> &body) {
    try {
        body();
    } catch (const core::Exception &e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace r08::testing

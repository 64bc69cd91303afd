#pragma once

#include <stdexcept>
#include <string>

namespace r08::core {

// Base of every error the platform raises; the message is what the user sees.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

// A text that does not convert to the asked type ("'x' is not a valid integer value").
class ConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace r08::core

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace r08::db {

// A named statement parameter. Names match without regard to case.
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string &name() const { return name_; }
    const core::Variant &value() const { return value_; }

    void setAsFloat(double v) { value_ = core::Variant::fromDouble(v); }
    void setAsInteger(std::int32_t v) { value_ = core::Variant::fromInt32(v); }
    void setAsDateTime(core::TDateTime v) { value_ = core::Variant::fromDate(v); }
    void setAsString(std::string v) { value_ = core::Variant::fromUnicodeString(std::move(v)); }
    void setValue(core::Variant v) { value_ = std::move(v); }
    void clear() { value_ = core::Variant(); }

private:
    std::string name_;
    core::Variant value_;
};

class Params {
public:
    // Rebuilds the list for the names of a new statement, keeping the values of names that stay.
    void assignNames(const std::vector<std::string> &names);

    Param *find(std::string_view name);
    const Param *find(std::string_view name) const;
    // Throws core::Exception "Parameter 'X' not found" for an unknown name.
    Param &byName(std::string_view name);

    std::vector<Param> &items() { return items_; }
    const std::vector<Param> &items() const { return items_; }

private:
    std::vector<Param> items_;
};

// The ":name" parameters of a statement text, each once, in order of first use (quoted text,
// quoted names and comments skipped).
std::vector<std::string> scanParameterNames(std::string_view sql);

} // namespace r08::db

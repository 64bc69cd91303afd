#pragma once

#include <utility>

namespace r08::ui {

// Holds a control's "busy" flag set for one scope and gives it back its earlier value on every
// way out, a throw included: a flag left set would make the control ignore its dataset for good.
class BusyFlag {
public:
    explicit BusyFlag(bool &flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~BusyFlag() { flag_ = before_; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &flag_;
    bool before_;
};

} // namespace r08::ui

#pragma once

#include <functional>

namespace r08::ui {

// The default system beep of the module's controls (a refused key, a value out of range). Goes
// through one seam, like the message boxes, so tests can count beeps.
void beep();

// Replaces what a beep does; an empty handler restores the system beep.
void setBeepHandler(std::function<void()> handler);

} // namespace r08::ui

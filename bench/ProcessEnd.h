#pragma once

// What the benchmarks keep for the whole run (a day's report form and windows, the application those
// made) is released before the program ends: Qt's own statics go at exit before those of a function
// made earlier, so a window or the application destroyed then finds parts of Qt already gone.

#include <functional>

namespace r08::bench {

// `release` runs when the benchmarks are over, before the program's exit: the last registered first.
void atProgramEnd(std::function<void()> release);

// Runs what was registered (the program's main, once the benchmarks are over).
void releaseAtProgramEnd();

} // namespace r08::bench

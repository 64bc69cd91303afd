#pragma once

namespace r08::tools {

// Keeps the memory the tool frees for its own next allocations instead of handing it back to the
// system at once. Called first thing in main.
void keepFreedMemory();

} // namespace r08::tools

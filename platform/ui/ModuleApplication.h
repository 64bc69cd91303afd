#pragma once

namespace r08::ui {

// Makes sure a Qt application object exists for the module's windows: the host's when it has one,
// else one the module creates and keeps for the rest of the process. Safe to call repeatedly.
void ensureApplication();
// Whether the application object in use is the module's own.
bool ownsApplication();

} // namespace r08::ui

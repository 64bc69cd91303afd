#pragma once

class QWidget;

namespace r08::ui {

// Shows `window` application-modal and returns once it is hidden again (closed by the user or by the
// program). A window that is already hidden when show() returns (its show handler closed it, or
// failed and closed it) returns at once: the loop never waits for a close that already happened.
// The window's modality is as before once the call returns.
void showModal(QWidget &window);

} // namespace r08::ui

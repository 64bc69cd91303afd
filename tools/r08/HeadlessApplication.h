#pragma once

namespace r08::tools {

// The Qt application of the commands that paint a report: a QGuiApplication (fonts, text
// measurement, PDF painting), never a widget application. It draws on no window system (the
// offscreen platform, unless QT_QPA_PLATFORM names another) and, when the session has no runtime
// folder, gets a private one removed at exit, so Qt has nothing to warn about. Made once and kept
// for the rest of the process; an application that already exists is used as it is.
void startHeadlessApplication();

} // namespace r08::tools

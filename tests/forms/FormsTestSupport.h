#pragma once

// Shared by the windows' tests: Brazilian formats, counted beeps and captured message boxes for
// the length of a test, an active window, and the PNGs the tests leave in tests/artifacts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <vector>

#include "platform/core/FormatSettings.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageBoxes.h"

namespace r08::forms::testing {

class Seams {
public:
    Seams() : saved_(core::defaultFormatSettings()) {
        core::setDefaultFormatSettings(core::FormatSettings::brazilian());
        ui::setBeepHandler([this] { ++beeps; });
        ui::setMessageHandler([this](const ui::Message &m) { messages.push_back(m.text); });
    }
    ~Seams() {
        ui::setBeepHandler({});
        ui::setMessageHandler({});
        core::setDefaultFormatSettings(saved_);
    }
    Seams(const Seams &) = delete;
    Seams &operator=(const Seams &) = delete;

    int beeps = 0;
    std::vector<QString> messages;

private:
    core::FormatSettings saved_;
};

// Shows a window and makes it the active one, as the user's window is.
inline ::testing::AssertionResult showActive(QWidget &window) {
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    if (QApplication::activeWindow() != &window)
        return ::testing::AssertionFailure() << "the window did not become active";
    return ::testing::AssertionSuccess();
}

inline void saveArtifact(QWidget &widget, const QString &name) {
    QDir().mkpath(R08_ARTIFACTS_DIR);
    ASSERT_TRUE(widget.grab().save(QStringLiteral(R08_ARTIFACTS_DIR "/") + name)) << name.toStdString();
}

} // namespace r08::forms::testing

#pragma once

// What window tests share: the message and beep seams recorded instead of shown, and PNGs of
// windows left in the build's tests/artifacts.

#include <filesystem>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "platform/ui/Beep.h"
#include "platform/ui/MessageBoxes.h"

namespace r08::testing {

// Records every message box and beep while it lives.
class RecordedUi {
public:
    RecordedUi() {
        ui::setMessageHandler([this](const ui::Message &m) { messages.push_back(m); });
        ui::setBeepHandler([this] { ++beeps; });
    }
    ~RecordedUi() {
        ui::setMessageHandler({});
        ui::setBeepHandler({});
    }
    RecordedUi(const RecordedUi &) = delete;
    RecordedUi &operator=(const RecordedUi &) = delete;

    std::vector<ui::Message> messages;
    int beeps = 0;
};

// Saves what the widget shows as `name`.png in the build's tests/artifacts.
inline void saveArtifact(QWidget &widget, const std::string &name) {
    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    widget.grab().save(QString::fromStdString(std::string(R08_ARTIFACTS_DIR) + "/" + name + ".png"));
}

} // namespace r08::testing

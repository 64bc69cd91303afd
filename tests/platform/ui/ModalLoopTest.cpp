// The modal wait of the report window and of the preview: it returns when the window is hidden, also when the
// window closed while it was being shown, and leaves the window's modality as it was.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModuleApplication.h"

namespace r08::ui {
namespace {

// A window whose show handler closes it, as a form does when its set-up fails.
class ClosesWhenShown : public QWidget {
protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        close();
    }
};

TEST(ModalLoop, AWindowClosedWhileBeingShownEndsTheWaitAtOnce) {
    ensureApplication();
    ClosesWhenShown window;
    // Should the loop wait anyway, this ends it and tells.
    bool waited = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        waited = true;
        QCoreApplication::exit();
    });
    fallback.start(0);
    showModal(window);
    fallback.stop();
    EXPECT_FALSE(waited);
    EXPECT_FALSE(window.isVisible());
}

TEST(ModalLoop, WaitsUntilTheWindowIsClosed) {
    ensureApplication();
    QWidget window;
    bool shownModally = false;
    QTimer::singleShot(0, &window, [&] {
        shownModally = window.isVisible() && window.isModal();
        window.close();
    });
    showModal(window);
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
}

} // namespace
} // namespace r08::ui

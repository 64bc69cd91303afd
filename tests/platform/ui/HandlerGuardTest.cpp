// Every user-triggered handler runs through one guard: errors end it in the standard error box, a
// silent abort ends it with nothing shown, and nothing reaches Qt's event loop.

#include <stdexcept>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::ui {
namespace {

TEST(HandlerGuard, ErrorsShowTheirMessageAndTheSilentAbortShowsNothing) {
    testing::RecordedUi recorded;
    EXPECT_TRUE(runHandler(nullptr, [] {}));
    EXPECT_FALSE(runHandler(nullptr, [] { throw core::Exception("'12 ' is not a valid integer value"); }));
    EXPECT_FALSE(runHandler(nullptr, [] { throw std::runtime_error("out of paper"); }));
    EXPECT_FALSE(runHandler(nullptr, [] { silentAbort(); }));
    EXPECT_FALSE(runHandler(nullptr, [] { throw 42; }));
    ASSERT_EQ(recorded.messages.size(), 3u);
    EXPECT_EQ(recorded.messages[0].text, "'12 ' is not a valid integer value");
    EXPECT_EQ(recorded.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(recorded.messages[1].text, "out of paper");
    EXPECT_EQ(recorded.messages[2].text, "Unknown error");
}

TEST(HandlerGuard, AButtonsFailingHandlerLeavesTheButtonWorking) {
    testing::RecordedUi recorded;
    TSpeedButton button;
    button.setText("&Visualiza");
    button.resize(65, 26);
    int clicks = 0;
    button.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &button);
        if (++clicks == 1)
            throw core::Exception("Nenhum Mapeamento Encontrado Nesta Data! ");
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, "Nenhum Mapeamento Encontrado Nesta Data! ");
}

TEST(HandlerGuard, BeepsGoThroughTheSeam) {
    testing::RecordedUi recorded;
    beep();
    beep();
    EXPECT_EQ(recorded.beeps, 2);
}

} // namespace
} // namespace r08::ui

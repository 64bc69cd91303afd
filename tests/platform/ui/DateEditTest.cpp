// The date field as a user types in it and picks from its calendar.

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/ui/TDateEdit.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::ui {
namespace {

struct Window {
    Window() {
        auto *layout = new QHBoxLayout(&top);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setDate(core::encodeDate(2025, 12, 14));
        top.show();
        top.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
        field->setFocus();
    }
    QWidget top;
    TDateEdit *field = new TDateEdit(&top);
    QLineEdit *other = new QLineEdit(&top);
    testing::RecordedUi recorded;
};

// Leaving the field checks what was typed; a day that does not exist is named and undone.
TEST(DateEdit, LeavingTheFieldRefusesADayThatDoesNotExist) {
    struct Case {
        const char *typed;
        const char *left; // the field's text afterwards
        const char *message;
    };
    for (const Case &c : {Case{"31022025", "14/12/2025", "'31/02/2025' is not a valid date"},
                          Case{"00132025", "14/12/2025", "'00/13/2025' is not a valid date"},
                          Case{"29022024", "29/02/2024", nullptr},
                          Case{"3112", "14/12/2025", "'31/12/' is not a valid date"}}) {
        SCOPED_TRACE(c.typed);
        Window w;
        w.field->selectAll();
        QTest::keyClicks(w.field, c.typed);
        w.other->setFocus();
        EXPECT_EQ(w.field->text(), c.left);
        if (c.message) {
            ASSERT_EQ(w.recorded.messages.size(), 1u);
            EXPECT_EQ(w.recorded.messages[0].text, c.message);
            EXPECT_EQ(w.recorded.messages[0].icon, MessageIcon::Error);
        } else {
            EXPECT_TRUE(w.recorded.messages.empty());
        }
    }
}

TEST(DateEdit, AnEmptiedFieldIsNoDateAndNoError) {
    Window w;
    w.field->selectAll();
    QTest::keyClick(w.field, Qt::Key_Delete);
    w.other->setFocus();
    EXPECT_EQ(w.field->Date(), 0);
    EXPECT_TRUE(w.recorded.messages.empty());
    // An action that reads the date while the field keeps the focus checks it too.
    w.field->setFocus();
    QTest::keyClicks(w.field, "30022025");
    EXPECT_FALSE(w.field->ValidateEdit());
    EXPECT_EQ(w.field->Text(), "");
    ASSERT_EQ(w.recorded.messages.size(), 1u);
}

// Alt+Down opens the calendar on the field's day; the arrows move, Enter chooses, Escape leaves it.
TEST(DateEdit, TheCalendarIsUsedFromTheKeyboard) {
    Window w;
    QCalendarWidget *calendar = w.field->calendar();
    QTest::keyClick(w.field, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 12, 14));
    QWidget *keys = calendar->focusWidget() ? calendar->focusWidget() : calendar;
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.field->Date(), core::encodeDate(2025, 12, 15));
    EXPECT_TRUE(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Down, Qt::AltModifier);
    keys = calendar->focusWidget() ? calendar->focusWidget() : calendar;
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.field->Date(), core::encodeDate(2025, 12, 15));
    EXPECT_TRUE(w.recorded.messages.empty());
}

// The drop-down button draws the style's plain arrow, no coloured icon; the picture shows the
// field with its button above the open calendar.
TEST(DateEdit, TheButtonShowsAPlainDropDownArrow) {
    Window w;
    ASSERT_EQ(w.field->actions().size(), 1);
    const QImage arrow = w.field->actions()[0]->icon().pixmap(16, 16).toImage();
    int drawn = 0;
    for (int y = 0; y < arrow.height(); ++y)
        for (int x = 0; x < arrow.width(); ++x) {
            const QColor c = arrow.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++drawn;
            EXPECT_LT(std::abs(c.green() - c.red()) + std::abs(c.green() - c.blue()), 40) << x << "," << y;
        }
    EXPECT_GT(drawn, 0);

    w.field->DroppedDown();
    QApplication::processEvents();
    const QPixmap field = w.top.grab();
    const QPixmap calendar = w.field->calendar()->grab();
    QPixmap both(std::max(field.width(), calendar.width()), field.height() + calendar.height());
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, field);
    painter.drawPixmap(w.field->x(), field.height(), calendar);
    painter.end();
    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    both.save(QString::fromStdString(std::string(R08_ARTIFACTS_DIR) + "/date_field_dropped_down.png"));
}

} // namespace
} // namespace r08::ui

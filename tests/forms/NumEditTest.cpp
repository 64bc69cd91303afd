// The numeric edit box with Brazilian formats: the key filter driven by real key events (text,
// caret, selection and beeps after each step), reading and writing the value, entry and exit with
// the range check, and what the box paints without the focus.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "forms/TNumEdit.h"
#include "tests/forms/FormsTestSupport.h"
#include "tests/platform/core/RoundingCases.h"

namespace r08::forms {
namespace {

using namespace testing;

// Types `keys` into `widget`: characters as they stand, and <BS>, <Home>, <End>, <Left>, <Right>,
// <Enter>, <Esc>, <^A> (Ctrl+A) and the like for the other keys.
void type(QWidget *widget, const QString &keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] != u'<') {
            QTest::keyClick(widget, keys[i].toLatin1());
            continue;
        }
        const qsizetype close = keys.indexOf(u'>', i);
        const QString name = keys.mid(i + 1, close - i - 1);
        i = close;
        if (name.startsWith(u'^')) {
            QTest::keyClick(widget, static_cast<Qt::Key>(Qt::Key_A + (name[1].unicode() - u'A')),
                            Qt::ControlModifier);
            continue;
        }
        const std::pair<const char *, Qt::Key> named[] = {
            {"BS", Qt::Key_Backspace}, {"Home", Qt::Key_Home},   {"End", Qt::Key_End},
            {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Return},
            {"Esc", Qt::Key_Escape},   {"Tab", Qt::Key_Tab}};
        for (const auto &[text, key] : named)
            if (name == QLatin1String(text))
                QTest::keyClick(widget, key);
    }
}

// A window with the box and a plain edit box to move the focus to.
class NumEdit : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&other);
        layout->addWidget(&edit);
        window.resize(160, 70);
        ASSERT_TRUE(showActive(window));
        other.setFocus();
    }
    void enter() { QTest::keyClick(&other, Qt::Key_Tab); }
    void leave() { QTest::keyClick(&edit, Qt::Key_Tab); }

    Seams seams;
    QWidget window;
    QLineEdit other;
    TNumEdit edit;
};

struct Step {
    const char *keys;
    const char *text;
    int caret;
    const char *selected;
    int beeps; // since the start of the case
};

struct KeyCase {
    const char *name;
    int decimals;
    double value;
    std::vector<Step> steps;
};

// Each case enters the box (the whole text selected), then types its steps.
const KeyCase kKeyCases[] = {
    {"DigitsReplaceTheEntrysSelectionAndAFullFractionTakesNoMore",
     2,
     0,
     {{"1234", "1234", 4, "", 0},
      {".", "1234,", 5, "", 0},
      {"56", "1234,56", 7, "", 0},
      {"7", "1234,56", 7, "", 1},
      {"<Left>9", "1234,59", 7, "", 1},
      {"<Home><Right>,", "1234,59", 5, "", 1}}},
    {"WithoutDecimalsBothSeparatorsBeep",
     0,
     7,
     {{",", "7", 1, "7", 1}, {".", "7", 1, "7", 2}, {"8", "8", 1, "", 2}}},
    {"TheMinusSignTogglesInPlaceKeepingTheCaretFromTheEnd",
     2,
     12.5,
     {{"<End><Left>-", "-12,50", 5, "", 0},
      {"-", "12,50", 4, "", 0},
      {"<Home>-", "-12,50", 1, "", 0},
      {"<Home>4", "-12,50", 0, "", 1},
      {"<BS>", "-12,50", 0, "", 2},
      {"-", "12,50", 0, "", 2}}},
    {"OnTheEntrysSelectionTheMinusSignStartsANegativeNumber",
     2,
     0,
     {{"-", "-", 1, "", 0}, {"5,25", "-5,25", 5, "", 0}}},
    {"OnZeroTheMinusSignDoesNothing", 2, 0, {{"<End>-", "0,00", 4, "", 0}}},
    {"TheSeparatorCutsWhatFollowsTheCaretToThePlaces",
     2,
     0,
     {{"12345", "12345", 5, "", 0}, {"<Home><Right><Right>,", "12,34", 3, "", 0}}},
    {"BackspaceDeletesOneCharacterWhereverTheCaretStands",
     2,
     12.5,
     {{"<End><BS>", "12,5", 4, "", 0},
      {"<Left><Left><BS>", "1,5", 1, "", 0},
      {"<Home><BS>", "1,5", 0, "", 0}}},
    {"KeysThatAreNoPartOfANumberBeep",
     2,
     1,
     {{"a", "1,00", 4, "1,00", 1},
      {" ", "1,00", 4, "1,00", 2},
      {"<Enter>", "1,00", 4, "1,00", 3},
      {"<Esc>", "1,00", 4, "1,00", 4},
      {"<^A>", "1,00", 4, "1,00", 5}}},
    {"CtrlXAndCtrlVGoThroughToTheClipboard", 2, 3, {{"<^X>", "", 0, "", 0}, {"<^V>", "3,00", 4, "", 0}}},
};

TEST_F(NumEdit, KeySequences) {
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.name);
        other.setFocus();
        edit.setDecimals(c.decimals);
        edit.setValue(c.value);
        enter();
        ASSERT_TRUE(edit.hasFocus());
        EXPECT_EQ(edit.selectedText(), edit.text());
        const int beepsBefore = seams.beeps;
        for (const Step &s : c.steps) {
            SCOPED_TRACE(s.keys);
            type(&edit, QString::fromUtf8(s.keys));
            EXPECT_EQ(edit.text().toStdString(), s.text);
            EXPECT_EQ(edit.cursorPosition(), s.caret);
            EXPECT_EQ(edit.selectedText().toStdString(), s.selected);
            EXPECT_EQ(seams.beeps - beepsBefore, s.beeps);
        }
    }
}

TEST_F(NumEdit, AKeyPressHandlerMayDropEnterBeforeTheFilterRefusesIt) {
    edit.OnKeyPress = [](QObject *, QChar &key) {
        if (key == u'\r')
            key = QChar();
    };
    enter();
    type(&edit, "<Enter>");
    EXPECT_EQ(seams.beeps, 0);
    type(&edit, "x");
    EXPECT_EQ(seams.beeps, 1);
}

TEST_F(NumEdit, ValueReadsTheDigitsAndTheFirstSeparator) {
    const struct {
        const char *text;
        double value;
    } reads[] = {{"-1.234,5", -1234.5}, {"12,3,4", 12.34}, {"", 0}, {"-", 0}, {"abc", 0},
                 {"7 x 8", 78},         {",5", 0.5}};
    for (const auto &r : reads) {
        edit.setText(QString::fromUtf8(r.text));
        EXPECT_EQ(edit.Value(), r.value) << r.text;
    }
    edit.setObjectName("NumEdit1");
    edit.setText("NumEdit1"); // the text a new box has in a window's design
    EXPECT_EQ(edit.Value(), 0);
}

TEST_F(NumEdit, ValueIsWrittenInFixedNotationRoundedHalfAwayFromZero) {
    const struct {
        int decimals;
        double value;
        const char *text;
    } writes[] = {{2, 1234.5, "1234,50"},
                  {0, 1234.5, "1235"},
                  {0, -2.5, "-3"},
                  {2, 2.675, "2,68"},
                  {2, -0.001, "0,00"},
                  {3, 0.0006, "0,001"},
                  {2, 99.995, "100,00"},
                  {0, 1e20, "100000000000000000000"},
                  {20, 0.1, "0,10000000000000000000"}};
    for (const auto &w : writes) {
        edit.setDecimals(w.decimals);
        edit.setValue(w.value);
        EXPECT_EQ(edit.text().toStdString(), w.text) << w.value;
    }
    // The digits every place that rounds a number agrees on, with the Brazilian decimal comma.
    for (const r08::testing::RoundingCase &c : r08::testing::decimalRoundingCases()) {
        edit.setDecimals(c.places);
        edit.setValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text).replace(u'.', u',')) << c.name;
    }
}

// The box around the dark pixels inside a grab.
QRect ink(const QImage &image, QRect inside) {
    QRect found;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                found |= QRect(x, y, 1, 1);
    return found;
}

TEST_F(NumEdit, LeavingPaintsTheGroupedValueAndEnteringSelectsThePlainText) {
    enter();
    type(&edit, "1234,5");
    saveArtifact(window, "numedit_focused.png");
    leave();
    ASSERT_TRUE(other.hasFocus());
    EXPECT_EQ(edit.paintedText(), "1.234,50");
    saveArtifact(window, "numedit_unfocused.png");

    // The box paints the value where a plain edit box with that text shows it.
    QLineEdit reference;
    reference.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reference.resize(edit.size());
    reference.setText("1.234,50");
    const QImage painted = edit.grab().toImage();
    const QImage expected = reference.grab().toImage();
    const QRect inside = painted.rect().adjusted(3, 3, -3, -3);
    const QRect text = ink(painted, inside), plain = ink(expected, inside);
    EXPECT_EQ(text.top(), plain.top());
    EXPECT_EQ(text.bottom(), plain.bottom());
    EXPECT_NEAR(text.left(), plain.left(), 1); // glyph edges may fall a pixel apart
    EXPECT_NEAR(text.right(), plain.right(), 1);

    enter();
    EXPECT_EQ(edit.text(), "1234,50");
    EXPECT_EQ(edit.selectedText(), "1234,50");
}

TEST_F(NumEdit, CentredAndUngroupedValues) {
    edit.setAlignment(TAlignment::taCenter);
    edit.setShowSeparator(false);
    edit.setValue(98765.4);
    EXPECT_EQ(edit.paintedText(), "98765,40");
    const QImage image = edit.grab().toImage();
    const QRect text = ink(image, image.rect().adjusted(3, 3, -3, -3));
    EXPECT_NEAR(text.left() + text.right(), image.width() - 1, 3); // as much room on both sides
}

TEST_F(NumEdit, ADisabledBoxPaintsItsValueInTheDisabledTextColour) {
    edit.setValue(42);
    edit.setEnabled(false);
    const QImage image = edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb disabled = edit.palette().color(QPalette::Disabled, QPalette::Text).rgb();
    const QRgb enabled = edit.palette().color(QPalette::Active, QPalette::Text).rgb();
    ASSERT_NE(disabled, enabled);
    int inDisabled = 0, inEnabled = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            inDisabled += image.pixel(x, y) == disabled;
            inEnabled += image.pixel(x, y) == enabled;
        }
    EXPECT_GT(inDisabled, 0);
    EXPECT_EQ(inEnabled, 0);
}

struct RangeCase {
    double min, max;
    const char *typed;
    bool leaves;
};

TEST_F(NumEdit, TheRangeCheckKeepsTheFocusUntilTheValueFits) {
    const RangeCase cases[] = {
        {5, 0, "7", false}, // a minimum above a maximum of 0 lets nothing out
        {0, 0, "-99", true}, {1, 10, "10", true}, {1, 10, "11", false}, {-5, -1, "-5", true},
    };
    int exits = 0;
    edit.OnExit = [&](QObject *sender) {
        EXPECT_EQ(sender, &edit);
        ++exits;
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.typed);
        edit.setMinValue(0);
        edit.setMaxValue(0);
        other.setFocus();
        exits = 0;
        seams.beeps = 0;
        edit.setMinValue(c.min);
        edit.setMaxValue(c.max);
        enter();
        type(&edit, QString::fromUtf8(c.typed));
        leave();
        EXPECT_EQ(other.hasFocus(), c.leaves);
        EXPECT_EQ(edit.hasFocus(), !c.leaves);
        EXPECT_EQ(exits, c.leaves ? 1 : 0);
        EXPECT_EQ(seams.beeps, c.leaves ? 0 : 1);
        if (!c.leaves) {
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed)); // kept as typed, all selected
            EXPECT_EQ(edit.selectedText(), edit.text());
        }
    }

    int outOfRange = 0;
    edit.OnOutOfRange = [&](QObject *sender) {
        EXPECT_EQ(sender, &edit);
        ++outOfRange;
    };
    enter();
    seams.beeps = 0;
    edit.setMinValue(5);
    edit.setMaxValue(0);
    QTest::mouseClick(&other, Qt::LeftButton); // leaving by the mouse is checked as well
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(seams.beeps, 0); // the handler replaces the beep
}

TEST_F(NumEdit, EntryHandlersRunOncePerMoveBetweenControls) {
    int enters = 0, exits = 0;
    edit.OnEnter = [&](QObject *) { ++enters; };
    edit.OnExit = [&](QObject *) { ++exits; };
    enter();
    leave();
    enter();
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 1);

    // Another window taking the activation and giving it back is no exit nor entry.
    QWidget popup;
    ASSERT_TRUE(showActive(popup));
    popup.close();
    ASSERT_TRUE(showActive(window));
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 1);

    // A failing entry handler shows the error box and the box is entered all the same.
    edit.OnEnter = [](QObject *) { throw std::runtime_error("falhou"); };
    leave();
    enter();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0], "falhou");
    EXPECT_EQ(edit.selectedText(), edit.text());
}

TEST_F(NumEdit, ALeftClickSelectsAllOnlyWhenItBringsTheFocus) {
    edit.setValue(1234.5);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
    ASSERT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.selectedText(), "1234,50");
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 5, edit.height() / 2));
    EXPECT_EQ(edit.selectedText(), "");
}

} // namespace
} // namespace r08::forms

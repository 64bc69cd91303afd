// Key sequences typed into the numeric edit box (offscreen): whatever the keys, the text reads as
// a number with at most `Decimals` decimals, and writing the value back gives the same value.
// Pasting inserts the clipboard as it stands (the box reads any text, skipping what is not a
// number), so after a paste only the reading is checked.
//
// Input: the first byte sets Decimals and the format settings; each further byte is one key.

#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "forms/TNumEdit.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageBoxes.h"

using namespace r08;

namespace {

struct Keys {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    char text; // for keyClick with a character
};

const Keys kKeys[] = {
    {Qt::Key_0, {}, '0'},
    {Qt::Key_1, {}, '1'},
    {Qt::Key_5, {}, '5'},
    {Qt::Key_9, {}, '9'},
    {Qt::Key_Comma, {}, ','},
    {Qt::Key_Period, {}, '.'},
    {Qt::Key_Minus, {}, '-'},
    {Qt::Key_Plus, {}, '+'},
    {Qt::Key_A, {}, 'a'},
    {Qt::Key_Space, {}, ' '},
    {Qt::Key_E, {}, 'e'},
    {Qt::Key_Backspace, {}, 0},
    {Qt::Key_Delete, {}, 0},
    {Qt::Key_Left, {}, 0},
    {Qt::Key_Right, {}, 0},
    {Qt::Key_Home, {}, 0},
    {Qt::Key_End, {}, 0},
    {Qt::Key_Left, Qt::ShiftModifier, 0},
    {Qt::Key_Right, Qt::ShiftModifier, 0},
    {Qt::Key_Home, Qt::ShiftModifier, 0},
    {Qt::Key_A, Qt::ControlModifier, 0},
    {Qt::Key_Z, Qt::ControlModifier, 0},
    {Qt::Key_Y, Qt::ControlModifier, 0},
    {Qt::Key_X, Qt::ControlModifier, 0},
    {Qt::Key_C, Qt::ControlModifier, 0},
    {Qt::Key_V, Qt::ControlModifier, 0},
    {Qt::Key_Tab, {}, 0},
};

// One window and one box for the whole run (a box per input made every run slower); each input
// starts from an empty text, an empty undo history and an empty clipboard.
struct Window {
    Window() {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&other);
        layout->addWidget(&edit);
        window.resize(160, 70);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    QWidget window;
    QLineEdit other;
    forms::TNumEdit edit;
};

// The edited text reads as a number with at most `decimals` decimals: digits, minus signs and one
// separator only, with at most `decimals` digits after it. (A minus sign need not lead: with a
// value of zero, such as "-0", a digit may be typed in front of it; the text still reads as 0.)
bool wellFormed(const QString &text, QChar separator, int decimals) {
    const qsizetype point = text.indexOf(separator);
    if (point >= 0 && text.indexOf(separator, point + 1) >= 0)
        return false;
    int fraction = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (!digit && text[i] != u'-' && i != point)
            return false;
        fraction += digit && point >= 0 && i > point ? 1 : 0;
    }
    return fraction <= decimals;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept to the end of the process: Qt's windows must not outlive the application object at exit.
    new QApplication(*argc, *argv);
    // The offscreen platform warns on every new window layout; the warnings say nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    ui::setBeepHandler([] {});
    ui::setMessageHandler([](const ui::Message &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    static Window &w = *new Window;
    core::setDefaultFormatSettings(data[0] & 0x80 ? core::FormatSettings::brazilian()
                                                  : core::FormatSettings());
    const QChar separator = QChar::fromLatin1(core::defaultFormatSettings().decimalSeparator);
    forms::TNumEdit *edit = &w.edit;
    w.other.setFocus();
    edit->setText(QString()); // also forgets the undo history
    edit->setDecimals(data[0] % 5);
    QApplication::clipboard()->clear();
    edit->setFocus();
    QApplication::processEvents();
    bool pasted = false;
    for (std::size_t i = 1; i < size && i < 64; ++i) {
        const Keys &k = kKeys[data[i] % std::size(kKeys)];
        if (k.key == Qt::Key_Tab) {
            w.other.setFocus();
            edit->setFocus();
        } else if (k.text) {
            pasted = pasted || (k.key == Qt::Key_V && k.modifiers == Qt::ControlModifier);
            QTest::keyClick(edit, k.text, k.modifiers);
        } else {
            pasted = pasted || (k.key == Qt::Key_V && k.modifiers == Qt::ControlModifier);
            QTest::keyClick(edit, k.key, k.modifiers);
        }
        const QString text = edit->text();
        if (std::getenv("R08_FUZZ_TRACE"))
            std::fprintf(stderr, "key %d -> '%s'\n", static_cast<int>(data[i] % std::size(kKeys)),
                         qPrintable(text));
        fuzz::refusedCleanly([&] { edit->Value(); }); // beyond a double's range is a ConvertError
        if (!pasted)
            R08_CHECK(wellFormed(text, separator, edit->Decimals()), "the box holds " + text.toStdString());
    }
    double value = 0;
    if (fuzz::refusedCleanly([&] { value = edit->Value(); })) {
        edit->setValue(value);
        const QString written = edit->text();
        R08_CHECK(wellFormed(written, separator, edit->Decimals()),
                  "setValue wrote " + written.toStdString());
        // A pasted text may hold more decimals than the box writes.
        R08_CHECK(pasted || edit->Value() == value,
                  "the value does not read back from " + written.toStdString());
    }
    return 0;
}

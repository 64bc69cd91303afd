#include "forms/TNumEdit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/core/DecimalDigits.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Beep.h"

namespace r08::forms {

namespace {

// Control characters of the clipboard keys, as the platform delivers Ctrl+C, Ctrl+V and Ctrl+X.
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

QChar decimalSeparator() {
    return QLatin1Char(core::defaultFormatSettings().decimalSeparator);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Fixed notation with `decimals` places and the settings' separators: the value's shortest decimal
// form rounded half away from zero, so 2.675 gives 2,68 and no binary noise shows in long
// fractions; a value that rounds to zero has no sign.
QString fixedText(double value, int decimals, bool grouped) {
    const core::FormatSettings &settings = core::defaultFormatSettings();
    if (!std::isfinite(value))
        return QString::fromStdString(core::floatToStr(value, settings));
    return QString::fromStdString(core::DecimalDigits::fromDouble(value).fixed(
        decimals, settings.decimalSeparator, grouped ? settings.thousandSeparator : 0));
}

// The character a key gives the box's key filter, as the platform's character messages give it:
// printable text, Backspace, Enter, Esc and Ctrl+letter as control characters. Null for keys
// without a character (arrows, Home, Delete, Alt combinations), which go to the edit box as usual.
QChar characterOf(const QKeyEvent *event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (mods == Qt::ControlModifier)
        return key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(static_cast<char16_t>(key - Qt::Key_A + 1))
                                                    : QChar();
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(u'\x1b');
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0] >= u' ' && text[0] != u'\x7f')
        return text[0];
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent) {
    setAlignment(FAlignment);
}

void TNumEdit::setAlignment(TAlignment alignment) {
    FAlignment = alignment;
    const Qt::Alignment horizontal = alignment == TAlignment::taLeftJustify    ? Qt::AlignLeft
                                     : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                               : Qt::AlignHCenter;
    QLineEdit::setAlignment(horizontal | Qt::AlignVCenter);
    refresh();
}

void TNumEdit::setDecimals(int decimals) {
    FDecimals = std::clamp(decimals, 0, 255);
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

double TNumEdit::Value() const {
    const QString current = text();
    if (!objectName().isEmpty() && current == objectName())
        return 0; // a box's default text is its name
    const QChar separator = decimalSeparator();
    std::string digits = "0";
    bool separatorSeen = false;
    for (const QChar c : current) {
        if (isDigit(c)) {
            digits += static_cast<char>(c.unicode());
        } else if (c == separator && !separatorSeen) {
            digits += static_cast<char>(separator.unicode());
            separatorSeen = true;
        }
    }
    double value = core::strToFloat(digits);
    if (digits.size() > 1 && current.startsWith(u'-'))
        value = -value;
    return value;
}

void TNumEdit::setValue(double value) {
    setText(fixedText(value, FDecimals, false));
    refresh();
}

QString TNumEdit::paintedText() const {
    try {
        return fixedText(Value(), FDecimals, FShowSeparator);
    } catch (const std::exception &) {
        return text(); // a text no number can hold is shown as it stands
    }
}

void TNumEdit::refresh() {
    if (hasFocus())
        selectAll();
    update();
}

bool TNumEdit::wholeTextSelected() const {
    return selectedText().size() == text().size();
}

bool TNumEdit::inRange() const {
    if (FMinValue == 0 && FMaxValue == 0)
        return true;
    const double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

bool TNumEdit::event(QEvent *event) {
    // Only the clipboard keys and plain typing win over the window's short cuts; QLineEdit would
    // also keep Ctrl+Z and the like for itself.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || (mods == Qt::NoModifier && key->key() < Qt::Key_Escape))
            key->accept();
        else
            key->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TNumEdit::focusInEvent(QFocusEvent *event) {
    if (reclaiming_) {
        QLineEdit::focusInEvent(event);
        selectAll();
        return;
    }
    pressSelectsAll_ = event->reason() == Qt::MouseFocusReason;
    if (entered_) { // back from another window or a pop-up menu
        QLineEdit::focusInEvent(event);
        return;
    }
    entered_ = true;
    try {
        setText(fixedText(Value(), FDecimals, false));
    } catch (const std::exception &) {
        // a text no number can hold stays for the user to correct
    }
    QLineEdit::focusInEvent(event);
    ui::runHandler(window(), [this] {
        if (OnEnter)
            OnEnter(this);
    });
    if (hasFocus())
        selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *event) {
    if (!entered_ || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    bool passed = false;
    ui::runHandler(window(), [this, &passed] {
        passed = inRange();
        if (!passed) {
            if (OnOutOfRange)
                OnOutOfRange(this);
            else
                ui::beep();
        }
    });
    if (!passed) {
        // The focus is on its way to another control: take it back before that control enters.
        selectAll();
        reclaiming_ = true;
        setFocus(Qt::OtherFocusReason);
        reclaiming_ = false;
        return;
    }
    entered_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    ui::runHandler(window(), [this] {
        if (OnExit)
            OnExit(this);
    });
}

void TNumEdit::hideEvent(QHideEvent *event) {
    entered_ = false; // the next showing enters anew
    QLineEdit::hideEvent(event);
}

void TNumEdit::mousePressEvent(QMouseEvent *event) {
    const bool selects = std::exchange(pressSelectsAll_, false);
    QLineEdit::mousePressEvent(event);
    if (selects && event->button() == Qt::LeftButton)
        selectAll();
}

void TNumEdit::keyPressEvent(QKeyEvent *event) {
    if (OnKeyDown) {
        int key = event->key();
        if (!ui::runHandler(window(), [&] { OnKeyDown(this, key, event->modifiers()); }) || key == 0)
            return;
    }
    QChar c = characterOf(event);
    if (c.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (OnKeyPress && (!ui::runHandler(window(), [&] { OnKeyPress(this, c); }) || c.isNull()))
        return;
    ui::runHandler(window(), [&] { filterCharacter(c); });
}

// The key filter, in its order: refusals, the minus sign, the decimal separator, the decimal
// places, then the edit box.
void TNumEdit::filterCharacter(QChar c) {
    const QChar separator = decimalSeparator();
    if (c == u',' || c == u'.')
        c = separator;
    const bool known = isDigit(c) || c == u',' || c == u'.' || c == separator || c == u'-' || c == u'\b' ||
                       c == QChar(kCopy) || c == QChar(kPaste) || c == QChar(kCut);
    // Nothing goes in front of a minus sign.
    const bool beforeMinus = c != u'-' && cursorPosition() == 0 && !hasSelectedText() && Value() < 0;
    if (!known || beforeMinus || (c == separator && FDecimals == 0)) {
        ui::beep();
        return;
    }

    if (c == u'-' && !wholeTextSelected()) {
        toggleSign();
        return;
    }

    if (c == separator) {
        const QString current = text();
        const qsizetype existing = current.indexOf(separator);
        if (existing >= 0 && !wholeTextSelected()) {
            setCursorPosition(static_cast<int>(existing) + 1);
            return;
        }
        const int caret = cursorPosition();
        if (!wholeTextSelected() && !isReadOnly() && current.size() - caret > FDecimals) {
            setText(current.left(caret + FDecimals));
            setCursorPosition(caret);
        }
    }

    // A full fraction: typing inside it pushes its last digit out; at its end there is no room.
    if (c != u'\b') {
        const QString current = text();
        const qsizetype point = current.indexOf(separator);
        const int caret = cursorPosition();
        if (point >= 0 && caret > point && current.size() - point - 1 >= FDecimals && !hasSelectedText()) {
            if (caret == current.size()) {
                ui::beep();
                return;
            }
            if (!isReadOnly()) {
                setText(current.left(current.size() - 1));
                setCursorPosition(caret);
            }
        }
    }

    if (c == QChar(kCopy)) {
        copy();
    } else if (isReadOnly()) {
        return;
    } else if (c == QChar(kPaste)) {
        paste();
    } else if (c == QChar(kCut)) {
        cut();
    } else if (c == u'\b') {
        backspace();
    } else if (text().size() >= maxLength() && !hasSelectedText()) {
        ui::beep(); // a full box refuses more rather than scroll its digits out of sight
    } else {
        insert(QString(c));
    }
}

// The minus sign toggles the sign in place; the caret keeps its distance from the end.
void TNumEdit::toggleSign() {
    const double value = Value();
    if (value == 0 || isReadOnly())
        return;
    const QString current = text();
    const int fromEnd = static_cast<int>(current.size()) - cursorPosition();
    setText(value > 0 ? QStringLiteral("-") + current : current.mid(1));
    setCursorPosition(std::max(0, static_cast<int>(text().size()) - fromEnd));
}

void TNumEdit::paintEvent(QPaintEvent *event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The frame and background of the edit box, the value where the edit box puts its text.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins());
    // QLineEdit's own margins around its text, and the room it keeps for the caret after it.
    const QFontMetrics metrics(font());
    const QRect line(area.x() + 2, area.y() + (area.height() - metrics.height() + 1) / 2, area.width() - 4,
                     metrics.height());
    const int caretRoom = 1 + style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(line.adjusted(0, 0, -caretRoom, 0), static_cast<int>(alignment()), paintedText());
}

} // namespace r08::forms

#pragma once

#include <QChar>
#include <QLineEdit>
#include <QString>

#include <functional>

#include "platform/ui/HandlerGuard.h"

namespace r08::forms {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Key handlers as a window binds them. A handler may clear the key (0, or a null character) to
// drop it; nothing else of the key's processing then runs.
using TKeyEvent = std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;

// A single-line box that holds one number. With the focus the user edits a plain text (digits, one
// decimal separator, a leading minus sign), filtered key by key so that it stays a number with at
// most `Decimals` decimal places; a refused key beeps. Without the focus the box paints the value
// with exactly `Decimals` places, grouped when `ShowSeparator` is on. The separators are those of
// core::defaultFormatSettings() at the time of use.
//
// The value is never stored: `Value` reads the text, `setValue` rewrites it.
//
// Entry and exit follow the user's moves between the window's controls: losing the focus to
// another window or to a pop-up menu and getting it back is neither an exit nor an entry. Every
// handler (OnEnter, OnExit, OnKeyDown, OnKeyPress, OnOutOfRange) runs through ui::runHandler, so an
// error shows the standard error box; a key whose handler failed goes no further.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)

public:
    // Decimals 2, right-aligned, grouping on, no range, empty text (value 0).
    explicit TNumEdit(QWidget *parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    // Aligns the edited text and the painted value; selects all when the box has the focus.
    void setAlignment(TAlignment alignment);

    int Decimals() const { return FDecimals; }
    // 0..255 (clamped); rewrites the text from the value.
    void setDecimals(int decimals);

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // The number the text holds: its digits and first decimal separator, every other character
    // skipped, negative when the text starts with a minus sign and has a digit or a separator; a
    // text equal to the box's object name is 0. Throws core::ConvertError when the digits are
    // beyond the range of a double (a pasted text can hold anything).
    double Value() const;
    // Writes the value in fixed notation with `Decimals` places, no grouping; selects all when the
    // box has the focus.
    void setValue(double value);

    // The range checked when the focus leaves; both 0 means no range.
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }

    ui::NotifyEvent OnOutOfRange; // without it a value out of range beeps
    ui::NotifyEvent OnEnter;
    ui::NotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // What the box paints without the focus.
    QString paintedText() const;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void filterCharacter(QChar c);
    void toggleSign();
    bool inRange() const;
    bool wholeTextSelected() const;
    void refresh();

    TAlignment FAlignment = TAlignment::taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    bool entered_ = false;         // between an entry and an exit
    bool reclaiming_ = false;      // taking the focus back after a failed range check
    bool pressSelectsAll_ = false; // the focus came with a mouse press
};

} // namespace r08::forms

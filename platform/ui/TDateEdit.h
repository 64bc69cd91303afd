#pragma once

#include <QLineEdit>

#include "platform/core/DateTime.h"

class QCalendarWidget;

namespace r08::ui {

// A date field that can be empty: typing goes through the mask "99/99/9999" (the module's short
// date "dd/mm/yyyy", with the locale's date separator), and a calendar drops down from the button
// at its right edge (or with Alt+Down); in the calendar Enter chooses the day and Escape closes it.
// The date is 0 while the field is empty. A typed day that does not exist (31/02/2025) is refused
// when the field is left: a message names it and the field gets back the text it had before.
class TDateEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

    core::TDateTime Date() const;
    // 0 (or less) empties the field; the time of day is dropped.
    void setDate(core::TDateTime date);
    // The text shown in the field: "dd/mm/yyyy" as typed, empty when nothing is typed.
    QString Text() const;
    // Shows the drop-down calendar.
    void DroppedDown();
    QCalendarWidget *calendar() const { return calendar_; }
    // Whether the text is empty or a real day; when it is not, shows the refusal and restores the
    // text last accepted. For actions that read the date while the field keeps the focus.
    bool ValidateEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(QDate day);

    QCalendarWidget *calendar_; // a child: lives as long as the field
    QString accepted_;          // the text last known to be empty or a real day
};

} // namespace r08::ui

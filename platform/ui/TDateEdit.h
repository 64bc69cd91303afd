#pragma once

#include <QLineEdit>

#include "platform/core/DateTime.h"

class QCalendarWidget;

namespace r08::ui {

// A date field that can be empty: typing goes through the mask "99/99/9999" (the module's short
// date "dd/mm/yyyy", with the locale's date separator), and a calendar drops down from the button
// at its right edge (or with Alt+Down). The date is 0 while the field is empty or does not hold a
// real day.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCalendarWidget *calendar_; // a child: lives as long as the field
};

} // namespace r08::ui

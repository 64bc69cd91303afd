#include "platform/ui/TDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <utility>

#include "platform/core/FormatSettings.h"
#include "platform/dataset/DateText.h"
#include "platform/ui/MessageBoxes.h"

namespace r08::ui {

namespace {

const char *const kPattern = "dd/mm/yyyy";

core::FormatSettings settings() {
    core::FormatSettings s = core::defaultFormatSettings();
    s.shortDateFormat = kPattern;
    return s;
}

// The style's own plain arrow (a combo box's drop-down arrow for PE_IndicatorArrowDown).
QIcon styleArrow(const QWidget &field, QStyle::PrimitiveElement arrow) {
    const int side = field.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &field);
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(&field);
    option.rect = QRect(0, 0, side, side);
    option.state |= QStyle::State_Enabled;
    field.style()->drawPrimitive(arrow, &option, &painter, &field);
    return QIcon(pixmap);
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent) {
    const QChar separator = QChar::fromLatin1(core::defaultFormatSettings().dateSeparator);
    // '\' escapes the separator in case it is a mask character itself.
    setInputMask(QStringLiteral("99\\%1").arg(separator) + QStringLiteral("99\\%1").arg(separator) +
                 QStringLiteral("9999;_"));
    QAction *drop = addAction(styleArrow(*this, QStyle::PE_IndicatorArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName("DropDownButton");
    connect(drop, &QAction::triggered, this, &TDateEdit::DroppedDown);

    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    // The month buttons get the same plain arrows as the field's button.
    for (auto [name, arrow] : {std::pair{"qt_calendar_prevmonth", QStyle::PE_IndicatorArrowLeft},
                               std::pair{"qt_calendar_nextmonth", QStyle::PE_IndicatorArrowRight}})
        if (auto *button = calendar_->findChild<QToolButton *>(QLatin1String(name)))
            button->setIcon(styleArrow(*this, arrow));
    calendar_->hide();
    connect(calendar_, &QCalendarWidget::clicked, this, &TDateEdit::choose);
    // The calendar's keys reach its inner table view first; Enter there is otherwise ignored.
    for (QWidget *inner : calendar_->findChildren<QWidget *>())
        inner->installEventFilter(this);
    calendar_->installEventFilter(this);
}

void TDateEdit::choose(QDate day) {
    setDate(core::encodeDate(day.year(), day.month(), day.day()));
    calendar_->hide();
    setFocus();
}

bool TDateEdit::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && calendar_->isVisible()) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(calendar_->selectedDate());
            return true;
        case Qt::Key_Escape:
            calendar_->hide();
            setFocus();
            return true;
        default:
            break;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

core::TDateTime TDateEdit::Date() const {
    return dataset::tryReadShortDate(Text().toStdString(), settings()).value_or(0);
}

void TDateEdit::setDate(core::TDateTime date) {
    if (date <= 0)
        clear();
    else
        setText(QString::fromStdString(
            core::formatDateTime(kPattern, static_cast<double>(static_cast<long long>(date)), settings())));
    accepted_ = text();
}

bool TDateEdit::ValidateEdit() {
    const QString typed = Text();
    if (typed.isEmpty() || Date() > 0) {
        accepted_ = text();
        return true;
    }
    setText(accepted_);
    showMessage(QStringLiteral("'%1' is not a valid date").arg(typed), MessageIcon::Error, this);
    return false;
}

void TDateEdit::focusInEvent(QFocusEvent *event) {
    // Text set from outside (clear, setText) counts as accepted once it is a real day or empty.
    if (Text().isEmpty() || Date() > 0)
        accepted_ = text();
    QLineEdit::focusInEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // The drop-down calendar takes the focus as a popup: the field is not left.
    if (event->reason() != Qt::PopupFocusReason)
        ValidateEdit();
}

QString TDateEdit::Text() const {
    // An untouched mask reads as its separators only.
    const QString typed = text();
    for (const QChar c : typed)
        if (c.isDigit())
            return typed;
    return {};
}

void TDateEdit::DroppedDown() {
    const core::TDateTime date = Date();
    if (date > 0) {
        const core::DateParts parts = core::decodeDateTime(date);
        calendar_->setSelectedDate(QDate(parts.year, parts.month, parts.day));
    }
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

void TDateEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        DroppedDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace r08::ui

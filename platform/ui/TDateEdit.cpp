#include "platform/ui/TDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QStyle>

#include "platform/core/FormatSettings.h"
#include "platform/dataset/DateText.h"

namespace r08::ui {

namespace {

const char *const kPattern = "dd/mm/yyyy";

core::FormatSettings settings() {
    core::FormatSettings s = core::defaultFormatSettings();
    s.shortDateFormat = kPattern;
    return s;
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent) {
    const QChar separator = QChar::fromLatin1(core::defaultFormatSettings().dateSeparator);
    // '\' escapes the separator in case it is a mask character itself.
    setInputMask(QStringLiteral("99\\%1") .arg(separator) + QStringLiteral("99\\%1").arg(separator) +
                 QStringLiteral("9999;_"));
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName("DropDownButton");
    connect(drop, &QAction::triggered, this, &TDateEdit::DroppedDown);

    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setGridVisible(true);
    calendar_->hide();
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) {
        setDate(core::encodeDate(day.year(), day.month(), day.day()));
        calendar_->hide();
        setFocus();
    });
}

core::TDateTime TDateEdit::Date() const {
    return dataset::tryReadShortDate(Text().toStdString(), settings()).value_or(0);
}

void TDateEdit::setDate(core::TDateTime date) {
    if (date <= 0) {
        clear();
        return;
    }
    setText(QString::fromStdString(core::formatDateTime(kPattern, static_cast<double>(static_cast<long long>(date)),
                                                        settings())));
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

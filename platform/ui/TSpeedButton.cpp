#include "platform/ui/TSpeedButton.h"

namespace r08::ui {

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TSpeedButton::Click() {
    runHandler(window(), [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TSpeedButton::setGlyphs(const QIcon &normal, const QIcon &disabled) {
    QIcon icon;
    for (const QSize &size : normal.availableSizes())
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    for (const QSize &size : disabled.availableSizes())
        icon.addPixmap(disabled.pixmap(size), QIcon::Disabled);
    if (normal.availableSizes().isEmpty())
        icon = normal;
    setIcon(icon);
}

void TSpeedButton::setCaptionColor(const QColor &color) {
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, color);
    setPalette(palette);
}

} // namespace r08::ui

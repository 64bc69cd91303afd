#pragma once

#include <QToolButton>

#include "platform/ui/HandlerGuard.h"

namespace r08::ui {

// A tool-bar command button: flat, picture above the caption, never takes the focus (so the control
// the user was typing in keeps it until a handler moves it). Its click runs `OnClick` through the
// handler guard; `OnClick` is a property, so a window can save the handler its definition bound and
// put another in its place.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    NotifyEvent OnClick;

    // What a click of the user does: runs OnClick with this button as the sender, inside the guard.
    void Click();

    // The two pictures of the design: normal and disabled.
    void setGlyphs(const QIcon &normal, const QIcon &disabled);

    // The caption's colour while the button is enabled; a disabled button keeps the style's
    // disabled text, so that it looks disabled.
    void setCaptionColor(const QColor &color);
};

} // namespace r08::ui

#pragma once

#include <QFont>
#include <QString>

namespace r08::ui {

// A font of the windows' design, in pixels as the design gives it (96 DPI). The design's faces are
// not on this system: "MS Sans Serif", "Tahoma" and "Arial" become Liberation Sans, which has
// Arial's metrics, at the same pixel size.
QFont designFont(const QString &face, int pixelSize, bool bold = false);

// The face the design's name maps to.
QString designFace(const QString &face);

} // namespace r08::ui

#pragma once

#include <string>

#include <QRectF>
#include <QSizeF>

namespace r08::report {

enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 6.35;
    double top = 6.35;
    double right = 6.35;
    double bottom = 6.35;

    bool operator==(const Margins &) const = default;
};

// Paper, orientation and margins in millimetres. The paper size is given upright (A4 is
// 210 x 297); the orientation turns it.
struct PageSetup {
    std::string paperName = "A4";
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    // The sheet as printed, after the orientation.
    QSizeF size() const {
        return orientation == Orientation::Landscape ? QSizeF(paperHeight, paperWidth)
                                                     : QSizeF(paperWidth, paperHeight);
    }
    QRectF printableArea() const {
        const QSizeF s = size();
        return QRectF(margins.left, margins.top, s.width() - margins.left - margins.right,
                      s.height() - margins.top - margins.bottom);
    }

    bool operator==(const PageSetup &) const = default;
};

} // namespace r08::report

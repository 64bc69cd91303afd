#pragma once

// How a button's caption is drawn, read from its picture: a disabled button must not draw the
// colour it shows while enabled.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace r08::testing {

// The pixels of `widget`'s picture within a small distance of `colour` (the text's smoothing
// blends its edges, not its strokes).
inline int pixelsOfColour(QWidget &widget, const QColor &colour) {
    constexpr int kTolerance = 24;
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= kTolerance &&
                std::abs(c.green() - colour.green()) <= kTolerance &&
                std::abs(c.blue() - colour.blue()) <= kTolerance)
                ++count;
        }
    return count;
}

} // namespace r08::testing

#pragma once

#include <vector>

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/report/model/Font.h"

namespace r08::report {

// Text measurement that gives the same millimetres on every device: advances and heights come
// from the font's design metrics, scaled linearly to the point size, never from a screen's or a
// printer's hinted metrics. Painters place glyphs with the same advances, so a text measured to
// fit its box fits it on screen, paper and PDF alike.
//
// Design family names are mapped to the metric-compatible faces installed with the system:
// "Arial" (and "MS Sans Serif") to Liberation Sans, "Times New Roman" to Liberation Serif,
// "Courier New" to Liberation Mono. Characters that face lacks come from the fallback faces, DejaVu
// Sans then Symbola; a line that holds such characters or right-to-left text is shaped and ordered
// by Qt's text layout (bidirectional runs, joined Arabic letters). Needs a QGuiApplication.
namespace textmetrics {

double pointsToMm(double points);

// The installed family a design family name is measured and drawn with, and the families asked,
// in order, for the characters it lacks.
QString installedFamily(const std::string &designName);
const QStringList &fallbackFamilies();

double ascent(const Font &font);     // mm above the baseline
double descent(const Font &font);    // mm below it
double lineHeight(const Font &font); // ascent + descent: the distance between two lines
double width(const Font &font, QStringView text);

// The lines of `text` as printed in a box `boxWidth` wide. A '\n' always ends a line (a final
// one adds no line; "\r" is ignored) and empty lines are kept; an empty text has no line.
// Word wrapping drops the blanks at a break.
std::vector<QString> wrap(const Font &font, const QString &text, double boxWidth, WrapMode mode);

// The glyphs of one face in a line: glyph indexes and their positions in mm from the line's start
// on its baseline (y grows downwards). `face` is at no particular size: draw it through sized().
struct GlyphRun {
    QRawFont face;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// One line ready to draw: its runs, each glyph placed by its position, and the line's width.
struct ShapedLine {
    std::vector<GlyphRun> runs;
    double width = 0;
};
ShapedLine shape(const Font &font, QStringView line);

// The lines of `text` in a box `boxWidth` wide, as wrap() breaks them, each shaped: what a painter
// draws for a text.
std::vector<ShapedLine> shapeLines(const Font &font, const QString &text, double boxWidth, WrapMode mode);

// `face` at `pixelSize` units per em, for drawing glyph runs; kept for the next line.
QRawFont sized(const QRawFont &face, double pixelSize);

} // namespace textmetrics

} // namespace r08::report

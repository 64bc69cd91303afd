#include "platform/report/output/PagePainter.h"

#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPen>

#include "platform/report/layout/Flow.h"
#include "platform/report/layout/TextMetrics.h"

namespace r08::report {

namespace {

// Drawing happens in hundredths of a millimetre, so that glyph runs use fonts of a few hundred
// pixels, where the font engine's rounding is negligible.
constexpr double kUnit = 100;

QRectF scaled(const QRectF &r) {
    return QRectF(r.x() * kUnit, r.y() * kUnit, r.width() * kUnit, r.height() * kUnit);
}

QPointF scaled(const QPointF &p) {
    return p * kUnit;
}

void drawText(QPainter &painter, const TextOp &op) {
    const auto lines = textmetrics::wrap(op.font, QString::fromStdString(op.text), op.box.width(), op.wrap);
    if (lines.empty())
        return;
    const double lineHeight = textmetrics::lineHeight(op.font);
    const double ascent = textmetrics::ascent(op.font);

    std::vector<textmetrics::ShapedLine> shaped;
    bool clip = static_cast<double>(lines.size()) * lineHeight > op.box.height() + kTolerance;
    for (const QString &line : lines) {
        shaped.push_back(textmetrics::shape(op.font, line));
        clip = clip || shaped.back().width > op.box.width() + kTolerance;
    }

    painter.save();
    if (clip)
        painter.setClipRect(scaled(op.box), Qt::IntersectClip);
    painter.setPen(op.font.color);
    const double pixelSize = textmetrics::pointsToMm(op.font.size) * kUnit;
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        const double top = op.box.top() + static_cast<double>(i) * lineHeight;
        if (top >= op.box.bottom() - kTolerance && i > 0)
            break;
        const textmetrics::ShapedLine &line = shaped[i];
        double x = op.box.left();
        if (op.alignment == Alignment::Right)
            x += op.box.width() - line.width;
        else if (op.alignment == Alignment::Center)
            x += (op.box.width() - line.width) / 2;
        for (const textmetrics::GlyphRun &glyphs : line.runs) {
            QList<QPointF> positions;
            positions.reserve(glyphs.positions.size());
            for (const QPointF &p : glyphs.positions)
                positions.push_back(p * kUnit);
            QGlyphRun run;
            run.setRawFont(textmetrics::sized(glyphs.face, pixelSize));
            run.setGlyphIndexes(glyphs.glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(QPointF(x * kUnit, (top + ascent) * kUnit), run);
        }
    }
    painter.restore();
}

void drawRect(QPainter &painter, const RectOp &op) {
    const QRectF box = scaled(op.box);
    if (op.fill)
        painter.fillRect(box, *op.fill);
    if (!op.borderColor || op.borderWidth <= 0)
        return;
    const double w = op.borderWidth * kUnit;
    if (2 * w >= box.width() || 2 * w >= box.height()) {
        painter.fillRect(box, *op.borderColor);
        return;
    }
    painter.save();
    painter.setPen(QPen(*op.borderColor, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    painter.restore();
}

void drawLine(QPainter &painter, const LineOp &op) {
    painter.save();
    painter.setPen(QPen(op.color, op.width * kUnit, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(scaled(op.from), scaled(op.to));
    painter.restore();
}

void drawImage(QPainter &painter, const ImageOp &op) {
    painter.save();
    painter.setClipRect(scaled(op.box), Qt::IntersectClip);
    painter.drawImage(scaled(op.target), op.image);
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double unitsPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(unitsPerMm / kUnit, unitsPerMm / kUnit);
    for (const DrawOp &op : page.ops) {
        if (const auto *t = std::get_if<TextOp>(&op))
            drawText(painter, *t);
        else if (const auto *r = std::get_if<RectOp>(&op))
            drawRect(painter, *r);
        else if (const auto *l = std::get_if<LineOp>(&op))
            drawLine(painter, *l);
        else if (const auto *i = std::get_if<ImageOp>(&op))
            drawImage(painter, *i);
    }
    painter.restore();
}

QPageLayout pageLayout(const PageSetup &setup) {
    QPageLayout layout(
        QPageSize(QSizeF(setup.paperWidth, setup.paperHeight), QPageSize::Millimeter),
        setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(setup.margins.left, setup.margins.top, setup.margins.right, setup.margins.bottom),
        QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace r08::report

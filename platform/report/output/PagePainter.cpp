#include "platform/report/output/PagePainter.h"

#include <optional>
#include <vector>

#include <QGlyphRun>
#include <QPageSize>
#include <QPaintEngine>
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

// A pen as the operations use it: a colour (texts), a stroke (lines, borders), or none (fills).
struct PenKey {
    QColor color;
    double width = 0;
    Qt::PenCapStyle cap = Qt::SquareCap;
    Qt::PenJoinStyle join = Qt::BevelJoin;
    bool none = false;
    bool text = false;

    bool operator==(const PenKey &) const = default;
};

// One page's drawing. A pen or a brush is set only when it differs from the one in place, and the
// painter is saved and restored only around what is cut at a box (clipped texts, pictures): every
// change of state costs the device an update, which a PDF writes into the page.
class PageCanvas {
public:
    explicit PageCanvas(QPainter &painter)
        : painter_(painter),
          // Qt's PDF engine fills a rectangle by setting no pen and the fill's brush, drawing, and
          // putting both back; filling so here lets consecutive fills keep that state. Other
          // devices fill rectangles without touching the pen.
          fillsByDrawing_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf) {
        painter_.setBrush(Qt::NoBrush);
    }

    void draw(const DrawOp &op) {
        if (const auto *t = std::get_if<TextOp>(&op))
            text(*t);
        else if (const auto *r = std::get_if<RectOp>(&op))
            rect(*r);
        else if (const auto *l = std::get_if<LineOp>(&op))
            line(*l);
        else if (const auto *i = std::get_if<ImageOp>(&op))
            image(*i);
    }

private:
    void text(const TextOp &op) {
        std::vector<textmetrics::ShapedLine> ownLines;
        const std::vector<textmetrics::ShapedLine> *lines = &op.lines;
        if (lines->empty()) {
            ownLines =
                textmetrics::shapeLines(op.font, QString::fromStdString(op.text), op.box.width(), op.wrap);
            lines = &ownLines;
        }
        if (lines->empty())
            return;
        const double lineHeight = textmetrics::lineHeight(op.font);
        const double ascent = textmetrics::ascent(op.font);
        bool clip = static_cast<double>(lines->size()) * lineHeight > op.box.height() + kTolerance;
        for (const textmetrics::ShapedLine &line : *lines)
            clip = clip || line.width > op.box.width() + kTolerance;

        // The pen first, so that it outlives the clip's restore.
        setPen(PenKey{op.font.color, 0, Qt::SquareCap, Qt::BevelJoin, false, true});
        if (clip) {
            painter_.save();
            painter_.setClipRect(scaled(op.box), Qt::IntersectClip);
        }
        const double pixelSize = textmetrics::pointsToMm(op.font.size) * kUnit;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const double top = op.box.top() + static_cast<double>(i) * lineHeight;
            if (top >= op.box.bottom() - kTolerance && i > 0)
                break;
            const textmetrics::ShapedLine &line = (*lines)[i];
            double x = op.box.left();
            if (op.alignment == Alignment::Right)
                x += op.box.width() - line.width;
            else if (op.alignment == Alignment::Center)
                x += (op.box.width() - line.width) / 2;
            for (const textmetrics::GlyphRun &glyphs : line.runs)
                drawRun(glyphs, pixelSize, QPointF(x * kUnit, (top + ascent) * kUnit));
        }
        if (clip)
            painter_.restore();
    }

    void drawRun(const textmetrics::GlyphRun &glyphs, double pixelSize, const QPointF &origin) {
        positions_.clear();
        for (const QPointF &p : glyphs.positions)
            positions_.push_back(p * kUnit);
        QGlyphRun run;
        run.setRawFont(sized(glyphs.face, pixelSize));
        // The run only points at the glyphs and positions, which outlive the drawing.
        run.setRawData(glyphs.glyphs.constData(), positions_.data(), static_cast<int>(positions_.size()));
        painter_.drawGlyphRun(origin, run);
    }

    void rect(const RectOp &op) {
        const QRectF box = scaled(op.box);
        if (op.fill)
            fill(box, *op.fill);
        if (!op.borderColor || op.borderWidth <= 0)
            return;
        const double w = op.borderWidth * kUnit;
        if (2 * w >= box.width() || 2 * w >= box.height()) {
            fill(box, *op.borderColor);
            return;
        }
        setPen(PenKey{*op.borderColor, w, Qt::SquareCap, Qt::MiterJoin});
        setBrush(std::nullopt);
        painter_.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    }

    void line(const LineOp &op) {
        setPen(PenKey{op.color, op.width * kUnit, Qt::FlatCap, Qt::BevelJoin});
        painter_.drawLine(scaled(op.from), scaled(op.to));
    }

    void image(const ImageOp &op) {
        painter_.save();
        painter_.setClipRect(scaled(op.box), Qt::IntersectClip);
        painter_.drawImage(scaled(op.target), op.image);
        painter_.restore();
    }

    void fill(const QRectF &box, const QColor &color) {
        if (!fillsByDrawing_) {
            painter_.fillRect(box, color);
            return;
        }
        setPen(PenKey{QColor(), 0, Qt::SquareCap, Qt::BevelJoin, true});
        setBrush(color);
        painter_.drawRect(box);
    }

    void setPen(const PenKey &pen) {
        if (pen_ == pen)
            return;
        if (pen.none)
            painter_.setPen(Qt::NoPen);
        else if (pen.text)
            painter_.setPen(pen.color);
        else
            painter_.setPen(QPen(pen.color, pen.width, Qt::SolidLine, pen.cap, pen.join));
        pen_ = pen;
    }

    void setBrush(const std::optional<QColor> &brush) {
        if (brush_ == brush)
            return;
        if (brush)
            painter_.setBrush(*brush);
        else
            painter_.setBrush(Qt::NoBrush);
        brush_ = brush;
    }

    // The face at a drawing size: the last few asked for are kept, as a page uses few of them.
    const QRawFont &sized(const QRawFont &face, double pixelSize) {
        for (const SizedFace &s : sizedFaces_)
            if (s.pixelSize == pixelSize && s.face == face)
                return s.sized;
        sizedFaces_.push_back({face, pixelSize, textmetrics::sized(face, pixelSize)});
        return sizedFaces_.back().sized;
    }

    struct SizedFace {
        QRawFont face;
        double pixelSize;
        QRawFont sized;
    };

    QPainter &painter_;
    bool fillsByDrawing_;
    std::optional<PenKey> pen_;
    std::optional<QColor> brush_; // none: no brush
    std::vector<QPointF> positions_;
    std::vector<SizedFace> sizedFaces_;
};

} // namespace

void paintPage(QPainter &painter, const Page &page, double unitsPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(unitsPerMm / kUnit, unitsPerMm / kUnit);
    PageCanvas canvas(painter);
    for (const DrawOp &op : page.ops)
        canvas.draw(op);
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

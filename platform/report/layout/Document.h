#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include "platform/report/layout/PrintedRows.h"
#include "platform/report/layout/TextMetrics.h"
#include "platform/report/model/Font.h"
#include "platform/report/model/OutlineSettings.h"
#include "platform/report/model/PageSetup.h"

namespace r08::report {

// The pages a generation produces: drawing operations in millimetres from the top-left corner
// of the sheet. Plain data with nothing of any output device in it; painters draw it on screen,
// printer or PDF. Every operation names the object it comes from.

// Text set in `box`: lines of `text` (broken at '\n', and by `wrap` at the box's width) from the
// box's top, each aligned in the box; nothing is drawn outside the box.
struct TextOp {
    std::string object;
    QRectF box;
    std::string text;
    Font font;
    Alignment alignment = Alignment::Left;
    WrapMode wrap = WrapMode::None;
    // The lines as the layout shaped them when it measured the text (labels sized to their text,
    // stretching memos), so that painters need not shape them again; empty when it did not, and
    // then painters shape `text` themselves. Whoever changes the text, the font, the box's width
    // or the wrap clears them.
    std::vector<textmetrics::ShapedLine> lines;
};

// A rectangle with an optional fill and an optional border drawn inside it.
struct RectOp {
    std::string object;
    QRectF box;
    std::optional<QColor> fill;
    std::optional<QColor> borderColor;
    double borderWidth = 0;
};

// A straight stroke of `width`, centred on the segment, with flat ends.
struct LineOp {
    std::string object;
    QPointF from;
    QPointF to;
    double width = 0;
    QColor color;
};

// `image` scaled into `target`, cut at `box`.
struct ImageOp {
    std::string object;
    QRectF box;
    QRectF target;
    QImage image;
};

using DrawOp = std::variant<TextOp, RectOp, LineOp, ImageOp>;

struct Page {
    std::vector<DrawOp> ops; // in drawing order
};

// ---- Outline and document information ----
// A node of the document's outline: a section (a group break, a sub-report) with the nodes of its
// pages, or a page.
struct OutlineNode {
    std::string caption;
    int page = 0; // 0-based: the page the node opens on
    std::vector<OutlineNode> children;

    bool operator==(const OutlineNode &) const = default;
};

struct Document {
    PageSetup pageSetup;
    std::vector<Page> pages;
    // ---- Outline and document information ----
    std::vector<OutlineNode> outline; // empty when the report keeps none
    OutlineSettings outlineSettings;  // what the preview shows of outline, thumbnails and search
    DocumentInfo info;

    // The data the pages show, one record per printed detail row in printing order (what a
    // spreadsheet of the report lists); an archive keeps them with the pages.
    std::vector<PrintedRow> rows;
};

} // namespace r08::report

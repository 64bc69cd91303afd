#include "platform/report/layout/BandLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QString>

#include "platform/report/layout/Flow.h"
#include "platform/report/layout/ObjectText.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/layout/TextMetrics.h"

namespace r08::report {

namespace {

const Component *objectNamed(const Band &band, const std::string &name) {
    for (const auto &o : band.objects)
        if (o->name == name)
            return o.get();
    return nullptr;
}

// Anchoring to the band's bottom carries over to what sits in an anchored region or below an
// anchored object.
bool anchoredToBottom(const Band &band, const Component &c) {
    for (const Component *p = &c; p;
         p = objectNamed(band, !p->shiftRelativeTo.empty() ? p->shiftRelativeTo : p->region))
        if (p->anchorBottom)
            return true;
    return false;
}

// A stretch of the band on one page or column: band offsets from `offsetStart` map to page y
// from `yStart`, down to `bottomY`.
struct Segment {
    int pageIndex;
    double x;
    double yStart;
    double offsetStart;
    double bottomY;
    std::size_t opIndex; // where the band's own drawing goes, beneath what its sub-reports drew

    double end() const { return offsetStart + (bottomY - yStart); }
    double yOf(double offset) const { return yStart + (offset - offsetStart); }
};

// The band as a flow for its sub-reports, recording every stretch it covers. Offsets count from
// the band's top; the unused space at the bottom of a page counts, so an offset maps to exactly
// one place.
class BandFlow : public Flow {
public:
    explicit BandFlow(Flow &outer) : outer_(outer) { open(0); }

    Document *document() override { return outer_.document(); }
    int pageIndex() const override { return outer_.pageIndex(); }
    double left() const override { return outer_.left(); }
    double width() const override { return outer_.width(); }
    double y() const override { return y_; }
    double bottom() const override { return outer_.bottom(); }
    bool atTop() const override { return outer_.atTop() && y_ <= segments_.back().yStart + kTolerance; }
    double freshCapacity() const override { return outer_.freshCapacity(); }
    void advance(double height) override { y_ += height; }
    void breakFlow() override { moveOn(); }

    // Breaks the outer flow and opens the stretch it moved to. False when the outer flow stayed
    // where it was (a header laid out while its page or column starts): the band then runs on
    // below the end of its space rather than drawing over what it has already printed.
    bool moveOn() {
        const double end = segments_.back().end();
        if (!breakMoves(outer_))
            return false;
        open(end);
        return true;
    }

    const std::vector<Segment> &segments() const { return segments_; }
    const Segment &last() const { return segments_.back(); }
    std::size_t segmentOf(double offset) const {
        std::size_t i = segments_.size() - 1;
        while (i > 0 && segments_[i].offsetStart > offset + kTolerance)
            --i;
        return i;
    }
    void moveTo(double offset) { y_ = last().yOf(offset); }
    double offsetAt(double y) const { return last().offsetStart + (y - last().yStart); }

    // Where a block `height` tall meant for `top` goes: there when it ends within that stretch,
    // else at the start of the next one (made by breaking the flow when needed). At the start of a
    // stretch it stays, even when too tall, so that nothing moves on for ever.
    double place(double top, double height) {
        for (;;) {
            const std::size_t i = segmentOf(top);
            const Segment &s = segments_[i];
            if (top + height <= s.end() + kTolerance || top <= s.offsetStart + kTolerance)
                return top;
            if (i + 1 == segments_.size() && !moveOn())
                return top;
            top = segments_[i + 1].offsetStart;
        }
    }

private:
    void open(double offsetStart) {
        Document *doc = outer_.document();
        const int page = outer_.pageIndex();
        segments_.push_back({page, outer_.left(), outer_.y(), offsetStart, outer_.bottom(),
                             doc ? doc->pages[static_cast<std::size_t>(page)].ops.size() : 0});
        y_ = outer_.y();
    }

    Flow &outer_;
    std::vector<Segment> segments_;
    double y_ = 0;
};

struct Item {
    Component *c = nullptr;
    Item *region = nullptr;
    Item *after = nullptr; // ShiftRelativeTo
    std::vector<Item *> members;
    bool visible = false;
    bool anchored = false;
    bool followsBand = false; // full height or stretch with parent
    bool placed = false;
    double left = 0;
    double width = 0;
    double top = 0;
    double height = 0;
    std::string text;
    // An object sized to its one-line text: the line as measured, for the painters.
    std::vector<textmetrics::ShapedLine> shaped;
    // A stretching memo taller than its design: each line placed on its own.
    std::vector<QString> lines;
    std::vector<double> lineTops;
    double lineHeight = 0;

    double bottom() const { return top + height; }
};

double pointsToMm(double points) {
    return textmetrics::pointsToMm(points);
}

class BandLayout {
public:
    BandLayout(Band &band, Flow &flow, ReportRun &run)
        : band_(band), flow_(flow), run_(run), bandFlow_(flow) {}

    double run() {
        prepare();
        for (Item &it : items_)
            if (!it.anchored)
                place(it);
        end_ = band_.grows ? band_.height + growth_ : band_.height;
        // What ran on to a later page or column cannot be cut back to the design height: the band
        // ends below it there, grown or not, so that what follows neither prints over it nor
        // takes the top of that page for a fresh one.
        if (bandFlow_.segments().size() > 1)
            end_ = std::max(end_, lowest_);
        for (Item &it : items_)
            if (it.anchored) {
                place(it);
                if (band_.grows && it.visible && !it.followsBand)
                    end_ = std::max(end_, it.bottom());
            }
        // Space the band would take below the end of the last stretch is not worth a page; but a
        // band that could not break and starts where its space ends keeps its height, so that what
        // follows goes below it (and breaks) rather than over it.
        const Segment &last = bandFlow_.last();
        if (last.bottomY > last.yStart + kTolerance)
            end_ = std::clamp(end_, last.offsetStart, std::max(last.offsetStart, last.end()));
        else
            end_ = std::max(end_, last.offsetStart);
        for (Item &it : items_)
            if (it.followsBand && it.visible)
                it.height =
                    std::max(0.0, it.c->fullHeight ? end_ - it.top : it.c->height + (end_ - band_.height));
        if (Document *doc = flow_.document())
            drawInto(*doc);
        const auto &segments = bandFlow_.segments();
        flow_.advance(end_ - (segments.size() == 1 ? 0 : segments.back().offsetStart));
        return end_;
    }

private:
    Item *find(const std::string &name) {
        for (Item &it : items_)
            if (it.c->name == name)
                return &it;
        return nullptr;
    }

    void prepare() {
        items_.resize(band_.objects.size());
        for (std::size_t i = 0; i < items_.size(); ++i)
            items_[i].c = band_.objects[i].get();
        for (Item &it : items_) {
            if (!it.c->region.empty()) {
                it.region = find(it.c->region);
                it.region->members.push_back(&it);
            }
            if (!it.c->shiftRelativeTo.empty())
                it.after = find(it.c->shiftRelativeTo);
        }
        const int pageNumber = flow_.pageIndex() + 1;
        for (Item &it : items_) {
            const Component &c = *it.c;
            it.visible = c.visible && (!it.region || it.region->c->visible);
            it.followsBand = c.fullHeight || c.stretchWithParent;
            it.left = c.left;
            it.width = c.fullWidth ? std::max(0.0, flow_.width() - c.left) : c.width;
            if (it.visible && c.isText()) {
                const auto &t = static_cast<const TextComponent &>(c);
                it.text = objectText(t, run_, pageNumber);
                if (t.autoSize && t.wrap == WrapMode::None) {
                    const double w = textWidth(t.font, it);
                    if (t.alignment == Alignment::Right)
                        it.left += it.width - w;
                    else if (t.alignment == Alignment::Center)
                        it.left += (it.width - w) / 2;
                    it.width = w;
                }
            }
        }
        for (Item &it : items_)
            it.anchored = anchoredToBottom(band_, *it.c);
    }

    // The width of an object's text on one line. While drawing, a text of one line is shaped to
    // be measured, and the shaped line kept for the painters.
    double textWidth(const Font &font, Item &it) const {
        const QString text = QString::fromStdString(it.text);
        if (!flow_.document() || text.isEmpty() || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r')))
            return textmetrics::width(font, text);
        it.shaped.push_back(textmetrics::shape(font, text));
        return it.shaped.back().width;
    }

    void place(Item &it) {
        if (it.placed)
            return;
        if (it.region && !it.region->placed) {
            place(*it.region); // places its members too
            return;
        }
        it.placed = true;
        double top;
        if (it.after) {
            place(*it.after);
            top = it.after->bottom() + (it.c->top - it.after->c->bottom());
        } else if (it.region) {
            top = it.c->top + (it.region->top - it.region->c->top);
        } else if (it.anchored) {
            top = end_ - (band_.height - it.c->top);
        } else {
            top = it.c->top;
        }
        placeContent(it, top);
        if (it.c->kind() == ComponentKind::TppRegion) {
            double grown = 0;
            for (Item *m : it.members) {
                place(*m);
                if (m->visible && !m->followsBand)
                    grown = std::max(grown, m->bottom() - (it.top + it.c->height));
            }
            if (it.visible && static_cast<const TppRegion &>(*it.c).stretch)
                it.height = it.c->height + grown;
        }
        if (!it.anchored && it.visible && !it.followsBand) {
            growth_ = std::max(growth_, it.bottom() - it.c->bottom());
            lowest_ = std::max(lowest_, it.bottom());
        }
    }

    void placeContent(Item &it, double top) {
        it.top = top;
        it.height = it.visible ? it.c->height : 0;
        if (!it.visible || it.followsBand)
            return;
        if (it.c->kind() == ComponentKind::TppRegion) {
            // A region and its objects move together: a signature line never parts from its name.
            it.top = bandFlow_.place(top, it.height);
            return;
        }
        switch (it.c->kind()) {
        case ComponentKind::TppSubReport:
            placeSubReport(it, top);
            return;
        case ComponentKind::TppDBMemo:
            if (static_cast<const TppDBMemo &>(*it.c).stretch && placeLines(it, top))
                return;
            break;
        default:
            break;
        }
        it.top = bandFlow_.place(top, it.height);
    }

    // Returns false when the memo's lines fit its design box, which is then placed whole.
    bool placeLines(Item &it, double top) {
        const auto &memo = static_cast<const TppDBMemo &>(*it.c);
        std::vector<QString> lines =
            textmetrics::wrap(memo.font, QString::fromStdString(it.text), it.width, memo.wrap);
        const double lineHeight = textmetrics::lineHeight(memo.font);
        if (static_cast<double>(lines.size()) * lineHeight <= it.c->height + kTolerance)
            return false;
        it.lines = std::move(lines);
        it.lineHeight = lineHeight;
        double next = top;
        for (std::size_t i = 0; i < it.lines.size(); ++i) {
            const double lineTop = bandFlow_.place(next, lineHeight);
            if (i == 0)
                it.top = lineTop;
            it.lineTops.push_back(lineTop);
            next = lineTop + lineHeight;
        }
        it.height = next - it.top;
        return true;
    }

    void placeSubReport(Item &it, double top) {
        const auto &sub = static_cast<const TppSubReport &>(*it.c);
        // A sub-report prints forward only: it cannot start above where the band has got to.
        double start = bandFlow_.place(std::max(top, bandFlow_.last().offsetStart), 0);
        bandFlow_.moveTo(start);
        if (sub.keepTogether && !run_.measuring()) {
            const double needed = run_.measureSubReport(sub);
            if (!bandFlow_.fits(needed) && needed <= bandFlow_.freshCapacity() + kTolerance &&
                !bandFlow_.atTop()) {
                bandFlow_.breakFlow();
                start = bandFlow_.last().offsetStart;
            }
        }
        const double endY = run_.printSubReport(sub, bandFlow_);
        it.top = start;
        it.height = std::max(0.0, bandFlow_.offsetAt(endY) - start);
    }

    // The band's drawing goes beneath what its sub-reports drew, and on a page the band left,
    // beneath the footer that page got: appended where nothing followed, else inserted there.
    void drawInto(Document &doc) {
        const auto &segments = bandFlow_.segments();
        for (std::size_t s = segments.size(); s-- > 0;) {
            auto &pageOps = doc.pages[static_cast<std::size_t>(segments[s].pageIndex)].ops;
            if (segments[s].opIndex == pageOps.size()) {
                for (const Item &it : items_)
                    if (it.visible)
                        emitItem(it, s, pageOps);
                continue;
            }
            std::vector<DrawOp> ops;
            for (const Item &it : items_)
                if (it.visible)
                    emitItem(it, s, ops);
            pageOps.insert(pageOps.begin() + static_cast<std::ptrdiff_t>(segments[s].opIndex),
                           std::make_move_iterator(ops.begin()), std::make_move_iterator(ops.end()));
        }
    }

    void emitItem(const Item &it, std::size_t s, std::vector<DrawOp> &ops) const {
        const auto &segments = bandFlow_.segments();
        const Segment &seg = segments[s];
        const double segEnd = s + 1 < segments.size() ? segments[s + 1].offsetStart : kUnlimited;
        const std::size_t first = bandFlow_.segmentOf(it.top);
        const Component &c = *it.c;
        if (c.kind() == ComponentKind::TppSubReport)
            return;

        if (!it.lines.empty()) {
            const auto &t = static_cast<const TextComponent &>(c);
            QString text;
            std::vector<textmetrics::ShapedLine> shaped;
            double boxTop = 0;
            for (std::size_t i = 0; i < it.lines.size(); ++i) {
                if (bandFlow_.segmentOf(it.lineTops[i]) != s)
                    continue;
                if (shaped.empty())
                    boxTop = it.lineTops[i];
                else
                    text += QLatin1Char('\n');
                text += it.lines[i];
                shaped.push_back(textmetrics::shape(t.font, it.lines[i]));
            }
            if (!shaped.empty()) {
                const double height = static_cast<double>(shaped.size()) * it.lineHeight;
                ops.push_back(TextOp{c.name, QRectF(seg.x + it.left, seg.yOf(boxTop), it.width, height),
                                     text.toStdString(), t.font, t.alignment, t.wrap, std::move(shaped)});
            }
            return;
        }

        double from = it.top, to = it.bottom();
        if (it.followsBand || c.kind() == ComponentKind::TppRegion) {
            if (s == first) {
                to = std::min(to, segEnd);
            } else if (s > first && it.followsBand && c.reprintOnOverflow &&
                       to > seg.offsetStart + kTolerance) {
                from = seg.offsetStart;
                to = std::min(to, segEnd);
            } else {
                return;
            }
        } else if (s != first) {
            return;
        }
        const QRectF box(seg.x + it.left, seg.yOf(from), it.width, std::max(0.0, to - from));
        emitShape(it, box, ops);
    }

    void emitShape(const Item &it, const QRectF &box, std::vector<DrawOp> &ops) const {
        const Component &c = *it.c;
        switch (c.kind()) {
        case ComponentKind::TppShape: {
            const auto &shape = static_cast<const TppShape &>(c);
            ops.push_back(RectOp{c.name, box, shape.fill,
                                 shape.border ? std::optional(shape.border->color) : std::nullopt,
                                 shape.border ? shape.border->width : 0});
            return;
        }
        case ComponentKind::TppRegion: {
            const auto &region = static_cast<const TppRegion &>(c);
            if (region.fill || region.border)
                ops.push_back(RectOp{c.name, box, region.fill,
                                     region.border ? std::optional(region.border->color) : std::nullopt,
                                     region.border ? region.border->width : 0});
            return;
        }
        case ComponentKind::TppLine: {
            const auto &line = static_cast<const TppLine &>(c);
            const double w = pointsToMm(line.weight);
            QPointF from, to;
            switch (line.position) {
            case LinePosition::Top:
                from = {box.left(), box.top() + w / 2};
                to = {box.right(), box.top() + w / 2};
                break;
            case LinePosition::Bottom:
                from = {box.left(), box.bottom() - w / 2};
                to = {box.right(), box.bottom() - w / 2};
                break;
            case LinePosition::Left:
                from = {box.left() + w / 2, box.top()};
                to = {box.left() + w / 2, box.bottom()};
                break;
            case LinePosition::Right:
                from = {box.right() - w / 2, box.top()};
                to = {box.right() - w / 2, box.bottom()};
                break;
            }
            ops.push_back(LineOp{c.name, from, to, w, line.color});
            return;
        }
        case ComponentKind::TppImage: {
            const auto &image = static_cast<const TppImage &>(c);
            if (!image.picture.isNull())
                ops.push_back(ImageOp{c.name, box, imageTarget(image, box), image.picture});
            return;
        }
        default: {
            const auto &t = static_cast<const TextComponent &>(c);
            ops.push_back(TextOp{c.name, box, it.text, t.font, t.alignment, t.wrap, it.shaped});
            return;
        }
        }
    }

    static QRectF imageTarget(const TppImage &image, const QRectF &box) {
        QSizeF size;
        if (image.stretch && !image.maintainAspectRatio) {
            return box;
        } else if (image.stretch) {
            size = QSizeF(image.picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        } else {
            // Natural size from the picture's resolution; 96 dpi when it has none.
            const double xdpm =
                image.picture.dotsPerMeterX() > 0 ? image.picture.dotsPerMeterX() : 96 / 0.0254;
            const double ydpm =
                image.picture.dotsPerMeterY() > 0 ? image.picture.dotsPerMeterY() : 96 / 0.0254;
            size = QSizeF(image.picture.width() * 1000.0 / xdpm, image.picture.height() * 1000.0 / ydpm);
        }
        QPointF origin = box.topLeft();
        if (image.center)
            origin += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
        return QRectF(origin, size);
    }

    Band &band_;
    Flow &flow_;
    ReportRun &run_;
    BandFlow bandFlow_;
    std::vector<Item> items_;
    double growth_ = 0;
    double lowest_ = 0; // the bottom of the lowest object placed, anchored ones aside
    double end_ = 0;
};

} // namespace

double printBandContent(Band &band, Flow &flow, ReportRun &run) {
    return BandLayout(band, flow, run).run();
}

double roomToStart(const Band &band) {
    bool anyAnchored = false;
    double room = 0;
    for (const auto &o : band.objects) {
        const Component *region = o->region.empty() ? nullptr : objectNamed(band, o->region);
        if (!o->visible || (region && !region->visible))
            continue;
        if (anchoredToBottom(band, *o)) {
            anyAnchored = true;
            continue;
        }
        if (o->kind() != ComponentKind::TppSubReport && !o->fullHeight && !o->stretchWithParent)
            room = std::max(room, o->bottom());
    }
    return anyAnchored ? room : band.height;
}

} // namespace r08::report

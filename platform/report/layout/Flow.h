#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "platform/report/layout/Document.h"
#include "platform/report/model/ReportDefinition.h"

namespace r08::report {

// Two lengths closer than this are equal: a band fits when it ends within it of the limit.
constexpr double kTolerance = 1e-6;
constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// Where a report's bands go: a run of vertical space on the current page (or column), a cursor
// in it, and the way to a fresh run when it is full. Positions are page millimetres.
class Flow {
public:
    virtual ~Flow() = default;

    virtual Document *document() = 0; // null while only measuring
    virtual int pageIndex() const = 0;
    virtual double left() const = 0;
    virtual double width() const = 0;
    virtual double y() const = 0;
    virtual double bottom() const = 0;
    // Nothing but headers has been printed in the current run of space.
    virtual bool atTop() const = 0;
    // The room a fresh run of space offers.
    virtual double freshCapacity() const = 0;
    // A band `height` tall has been placed at y().
    virtual void advance(double height) = 0;
    // Moves to a fresh run of space (next column or page); y() is then its top.
    virtual void breakFlow() = 0;

    bool fits(double height) const { return y() + height <= bottom() + kTolerance; }
};

// Breaks `flow`; false when it stayed where it was, as it does when asked while its page or
// column is starting.
bool breakMoves(Flow &flow);

// Measures: one endless column that never breaks.
class MeasureFlow : public Flow {
public:
    MeasureFlow(double width, int pageIndex) : width_(width), pageIndex_(pageIndex) {}
    Document *document() override { return nullptr; }
    int pageIndex() const override { return pageIndex_; }
    double left() const override { return 0; }
    double width() const override { return width_; }
    double y() const override { return y_; }
    double bottom() const override { return kUnlimited; }
    bool atTop() const override { return y_ <= kTolerance; }
    double freshCapacity() const override { return kUnlimited; }
    void advance(double height) override { y_ += height; }
    void breakFlow() override {}

private:
    double width_;
    int pageIndex_;
    double y_ = 0;
};

// A fixed place on a page that never breaks (the page footer's).
class FixedFlow : public Flow {
public:
    FixedFlow(Document &document, int pageIndex, double left, double top, double width)
        : document_(document), pageIndex_(pageIndex), left_(left), y_(top), width_(width) {}
    Document *document() override { return &document_; }
    int pageIndex() const override { return pageIndex_; }
    double left() const override { return left_; }
    double width() const override { return width_; }
    double y() const override { return y_; }
    double bottom() const override { return kUnlimited; }
    bool atTop() const override { return true; }
    double freshCapacity() const override { return kUnlimited; }
    void advance(double height) override { y_ += height; }
    void breakFlow() override {}

private:
    Document &document_;
    int pageIndex_;
    double left_;
    double y_;
    double width_;
};

// The pages of the main report: the printable area less the page footer's height. A page starts
// with whatever `pageStarted` prints (page header, repeated group headers) and ends with what
// `pageFinishing` prints (the footer). A break asked for while a page is starting is ignored:
// headers never push themselves onto another page.
class PageFlow : public Flow {
public:
    PageFlow(Document &document, double footerHeight, std::function<void()> pageStarted,
             std::function<void()> pageFinishing);

    void start();  // the first page
    void finish(); // the last page's end
    double footerTop() const { return bottom_; }

    Document *document() override { return &document_; }
    int pageIndex() const override { return static_cast<int>(document_.pages.size()) - 1; }
    double left() const override { return area_.left(); }
    double width() const override { return area_.width(); }
    double y() const override { return y_; }
    double bottom() const override { return bottom_; }
    bool atTop() const override { return y_ <= bodyTop_ + kTolerance; }
    double freshCapacity() const override { return bottom_ - bodyTop_; }
    void advance(double height) override { y_ += height; }
    void breakFlow() override;

private:
    void newPage();

    Document &document_;
    QRectF area_;
    double bottom_;
    std::function<void()> pageStarted_;
    std::function<void()> pageFinishing_;
    double y_ = 0;
    double bodyTop_ = 0;
    bool starting_ = false;
};

// The columns of a child report inside its sub-report, on the space of the band that holds it.
// Top to bottom: a column fills to the bottom of the free space, then the next column starts at
// the same top, and after the last one the outer flow breaks. Left to right: each band takes the
// next column of the current line; after the last column a new line starts below the tallest
// band of the line. While spanning (title, summary) bands take the whole width below everything
// printed so far. The columns start where their headers and a first row fit, else on the next page.
// A break asked for while one column is finishing or the next is starting is ignored, as a page's
// is while it starts.
class ColumnFlow : public Flow {
public:
    struct Layout {
        double offset = 0;   // the sub-report's left edge from the outer flow's left
        double spanLeft = 0; // where spanning bands start, from the sub-report's edge
        double spanWidth = 0;
        std::vector<double> positions; // each column's left, from the sub-report's edge
        double columnWidth = 0;
        ColumnTraversal traversal = ColumnTraversal::TopToBottom;
        double startRoom = 0; // what the columns need to start: their headers and a first row
    };

    ColumnFlow(Flow &outer, Layout layout);

    // Called at the top of each column (top to bottom) or of each run of lines (left to right).
    std::function<void()> columnStarted;
    // Called when a column is left for the next.
    std::function<void()> columnFinishing;

    void startSpanning();
    void startColumns();
    // The lowest point printed on the current page.
    double end() const;

    Document *document() override { return outer_.document(); }
    int pageIndex() const override { return outer_.pageIndex(); }
    double left() const override;
    double width() const override;
    double y() const override { return y_; }
    double bottom() const override { return outer_.bottom(); }
    bool atTop() const override;
    double freshCapacity() const override { return outer_.freshCapacity(); }
    void advance(double height) override;
    void breakFlow() override;

private:
    int count() const { return static_cast<int>(layout_.positions.size()); }
    bool breakOuter(); // false when the outer flow stayed where it was
    void finishLine();

    Flow &outer_;
    Layout layout_;
    bool spanning_ = true;
    int column_ = 0;
    double areaTop_;    // where the sub-report's space starts on this page
    double columnsTop_; // where the columns start on this page, below spanning bands
    double y_;
    double bodyTop_; // below the headers of the current column or line
    double lowest_;  // the lowest point printed on this page
    double lineHeight_ = 0;
    bool between_ = false; // finishing one column and starting the next
};

} // namespace r08::report

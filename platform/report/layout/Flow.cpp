#include "platform/report/layout/Flow.h"

#include <algorithm>

namespace r08::report {

bool breakMoves(Flow &flow) {
    const int page = flow.pageIndex();
    const double left = flow.left(), y = flow.y();
    flow.breakFlow();
    return flow.pageIndex() != page || flow.left() != left || flow.y() != y;
}

PageFlow::PageFlow(Document &document, double footerHeight, std::function<void()> pageStarted,
                   std::function<void()> pageFinishing)
    : document_(document), area_(document.pageSetup.printableArea()), bottom_(area_.bottom() - footerHeight),
      pageStarted_(std::move(pageStarted)), pageFinishing_(std::move(pageFinishing)) {
}

void PageFlow::start() {
    newPage();
}

void PageFlow::finish() {
    pageFinishing_();
}

void PageFlow::breakFlow() {
    if (starting_)
        return;
    pageFinishing_();
    newPage();
}

void PageFlow::newPage() {
    document_.pages.emplace_back();
    y_ = area_.top();
    bodyTop_ = y_;
    starting_ = true;
    pageStarted_();
    starting_ = false;
    bodyTop_ = y_;
}

ColumnFlow::ColumnFlow(Flow &outer, Layout layout)
    : outer_(outer), layout_(std::move(layout)), areaTop_(outer.y()), columnsTop_(areaTop_), y_(areaTop_),
      bodyTop_(areaTop_), lowest_(areaTop_) {
}

double ColumnFlow::left() const {
    const double x = spanning_ ? layout_.spanLeft : layout_.positions[static_cast<std::size_t>(column_)];
    return outer_.left() + layout_.offset + x;
}

double ColumnFlow::width() const {
    return spanning_ ? layout_.spanWidth : layout_.columnWidth;
}

bool ColumnFlow::atTop() const {
    if (spanning_)
        return end() <= areaTop_ + kTolerance;
    return y_ <= bodyTop_ + kTolerance && (layout_.traversal == ColumnTraversal::TopToBottom || column_ == 0);
}

double ColumnFlow::end() const {
    return std::max(lowest_, y_ + lineHeight_);
}

void ColumnFlow::finishLine() {
    if (layout_.traversal == ColumnTraversal::LeftToRight && column_ > 0) {
        y_ += lineHeight_;
        column_ = 0;
    }
    lineHeight_ = 0;
    lowest_ = std::max(lowest_, y_);
}

void ColumnFlow::startSpanning() {
    finishLine();
    y_ = end();
    column_ = 0;
    spanning_ = true;
}

void ColumnFlow::startColumns() {
    finishLine();
    y_ = end();
    spanning_ = false;
    column_ = 0;
    // Below what the page already holds, a start without room for a first row moves to the next
    // page: every column of this one would start as short.
    if ((y_ > areaTop_ + kTolerance || !outer_.atTop()) && y_ + layout_.startRoom > bottom() + kTolerance)
        breakOuter();
    // Columns of this page start below what spanned above them.
    columnsTop_ = y_;
    if (columnStarted)
        columnStarted();
    bodyTop_ = y_;
}

void ColumnFlow::advance(double height) {
    if (spanning_ || layout_.traversal == ColumnTraversal::TopToBottom) {
        y_ += height;
        lowest_ = std::max(lowest_, y_);
        return;
    }
    lineHeight_ = std::max(lineHeight_, height);
    if (++column_ == count()) {
        y_ += lineHeight_;
        lineHeight_ = 0;
        column_ = 0;
        lowest_ = std::max(lowest_, y_);
    }
}

bool ColumnFlow::breakOuter() {
    if (!breakMoves(outer_))
        return false;
    areaTop_ = y_ = lowest_ = columnsTop_ = outer_.y();
    column_ = 0;
    lineHeight_ = 0;
    return true;
}

void ColumnFlow::breakFlow() {
    // Headers and footers of a column never push themselves onto another one: a break they ask for
    // while the flow is between columns is ignored, so a header taller than its space runs on below
    // it instead of starting a column inside the break that is making it.
    if (between_)
        return;
    if (spanning_) {
        if (breakOuter())
            bodyTop_ = y_;
        return;
    }
    between_ = true;
    bool moved = true;
    if (layout_.traversal == ColumnTraversal::TopToBottom) {
        if (columnFinishing)
            columnFinishing();
        lowest_ = std::max(lowest_, y_);
        if (column_ + 1 < count()) {
            ++column_;
            y_ = columnsTop_;
        } else {
            moved = breakOuter();
        }
    } else {
        moved = breakOuter();
    }
    // When the outer flow cannot break (its page is starting), the columns run on below the end of
    // their space.
    if (moved && columnStarted)
        columnStarted();
    between_ = false;
    if (moved)
        bodyTop_ = y_;
}

} // namespace r08::report

/*
 * Lays a report out into a document. layoutReport first checks that every named handler is
 * registered, then runs the main body through one ReportRun that shares a Generation with every
 * nested run. runMain sets up a page flow whose callbacks print page headers, footers and repeated
 * group headers, then walks the rows: printRows and printGroup break groups on key changes, and
 * printBand fires events, breaks pages, marks outline sections, records detail rows and hands
 * finished pages to the sink. Each sub-report gets its own ReportRun over its child body in column
 * flows. Measuring runs replay the same walk on a MeasureFlow to learn heights.
 */
#include "platform/report/layout/ReportRun.h"

#include <algorithm>

#include "platform/core/Exception.h"
#include "platform/dataset/Field.h"
#include "platform/report/layout/BandLayout.h"

namespace r08::report {

namespace {

// A band that holds nothing but sub-reports draws nothing itself: its pages are finished as soon as
// the sub-reports' bands leave them.
bool drawsItself(const Band &band) {
    // Only visible objects count, so a band holding a hidden label and a sub-report draws nothing
    // itself.
    for (const auto &o : band.objects)
        if (o->visible && o->kind() != ComponentKind::TppSubReport)
            return true;
    return false;
}

} // namespace

// Holds back the page being filled and every page from the outermost drawing band's first page on.
// With 5 pages and drawingBands {2}, limit is min(4, 2) = 2, so pages 0 and 1 go out. handedOver
// only grows, so each page goes once and in order.
void Generation::handOverFinishedPages() {
    int limit = static_cast<int>(document->pages.size()) - 1;
    if (!drawingBands.empty())
        limit = std::min(limit, drawingBands.front());
    while (handedOver < limit)
        sink.pageFinished(*document, handedOver++);
}

void Generation::handOverAllPages() {
    while (handedOver < static_cast<int>(document->pages.size()))
        sink.pageFinished(*document, handedOver++);
}

// Every DBCalc in this body's bands starts at 0, so calcs_ holds just this body's totals.
ReportRun::ReportRun(Generation &generation, const ReportBody &body, bool measuring)
    : generation_(generation), body_(body), measuring_(measuring), groups_(body.groups.size()) {
    for (const Band *band : body.bands())
        for (const auto &o : band->objects)
            if (o->kind() == ComponentKind::TppDBCalc)
                calcs_[static_cast<const TppDBCalc *>(o.get())] = 0;
}

Pipeline &ReportRun::pipeline(std::string_view name) {
    return generation_.report.pipeline(name.empty() ? std::string_view(body_.pipeline) : name);
}

// Gives 0 for a calc this run does not keep, such as one in another body.
double ReportRun::calcValue(const TppDBCalc &calc) const {
    auto it = calcs_.find(&calc);
    return it == calcs_.end() ? 0 : it->second;
}

void ReportRun::resetCalcs(std::string_view group) {
    for (auto &[calc, value] : calcs_)
        if (calc->resetGroup == group)
            value = 0;
}

// Runs once per detail row before the detail prints, so the band shows totals that include its own
// row. Count adds 1; every other calc adds the field as a float.
void ReportRun::accumulateCalcs() {
    for (auto &[calc, value] : calcs_) {
        if (calc->calc == CalcType::Count)
            value += 1;
        else
            value += pipeline(calc->pipeline).field(calc->field).asFloat();
    }
}

void ReportRun::printBand(Band *band, Flow &flow) {
    if (!band)
        return;
    // Measuring runs fire no handlers. sync happens only when the body has its own pipeline to put
    // back on its row.
    if (!measuring_ && !band->beforePrint.empty()) {
        // A handler reads the dataset itself: it must stand on the row being printed even when a
        // page header's handler refiltered it meanwhile.
        if (!body_.pipeline.empty())
            pipeline({}).sync();
        generation_.report.fire(band->beforePrint, band);
    }
    if (!band->visible)
        return;
    // A band at the top of a page never breaks the flow, so a band taller than the page is still
    // placed instead of breaking again and again.
    if (!flow.atTop() && !flow.fits(roomToStart(*band)))
        flow.breakFlow();
    // Where a section starts is where its own first band prints: the page footer closing the page
    // before it and the next page's header are no part of it.
    if (!measuring_ && band->kind != BandKind::PageHeader && band->kind != BandKind::PageFooter)
        generation_.outline.placed(flow.pageIndex());
    if (!measuring_ && band->kind == BandKind::Detail)
        recordRow(*band);
    // Only drawing bands are pushed onto drawingBands, so the pages of a band holding nothing but
    // sub-reports can go to the sink while it is still being laid out.
    if (measuring_ || !drawsItself(*band)) {
        printBandContent(*band, flow, *this);
        return;
    }
    generation_.drawingBands.push_back(flow.pageIndex());
    printBandContent(*band, flow, *this);
    generation_.drawingBands.pop_back();
    generation_.handOverFinishedPages();
}

void ReportRun::recordRow(const Band &detail) {
    // Rows are only recorded during runMain (document is set) and when the sink wants them.
    if (!generation_.document || !generation_.sink.keepsRows())
        return;
    PrintedRow row;
    row.values = boundValues(detail, *this);
    if (row.values.empty()) // a band that only holds sub-reports: their rows are recorded
        return;
    row.body = body_.name;
    row.inSummary = generation_.inSummary;
    for (const auto &header : generation_.openHeaders)
        row.context.insert(row.context.end(), header.begin(), header.end());
    generation_.document->rows.push_back(std::move(row));
}

core::Variant ReportRun::groupKey(std::size_t level) {
    const Group &g = *body_.groups[level];
    return pipeline(g.pipeline).field(g.breakField).value();
}

bool ReportRun::sameOuterGroups(std::size_t level) {
    for (std::size_t i = 0; i < level; ++i)
        if (!(groupKey(i) == groups_[i].key))
            return false;
    return true;
}

// Example: with rows keyed A, A, B at level 0, printGroup(0) takes key A, and its printRows(1)
// prints two details. It stops at B because sameOuterGroups(1) fails. The loop here then opens
// group B. At eof every level stops.
void ReportRun::printRows(std::size_t level, Flow &flow) {
    Pipeline &rows = pipeline({});
    while (!rows.eof() && sameOuterGroups(level)) {
        if (level < body_.groups.size()) {
            printGroup(level, flow);
        } else {
            if (!measuring_)
                accumulateCalcs();
            printBand(body_.detail.get(), flow);
            rows.next();
        }
    }
}

void ReportRun::printGroup(std::size_t level, Flow &flow) {
    const Group &g = *body_.groups[level];
    groups_[level].key = groupKey(level);
    resetCalcs(g.name);
    // keepTogether measures the whole group and starts a new page when it does not fit below.
    // Measuring runs skip this, so measurements never nest.
    if (!measuring_ && g.keepTogether && !flow.atTop() && !flow.fits(measureGroup(level, flow)))
        flow.breakFlow();
    if (g.newPage && !flow.atTop())
        flow.breakFlow();
    // open returns false when a section is already open, so a nested group folds into it and is
    // never closed here.
    const bool section = !measuring_ && !g.outlineField.empty() &&
                         generation_.outline.open(pipeline(g.pipeline).field(g.outlineField).asString());
    // The header's values stand for the group's rows, also for those a sub-report in the
    // header prints.
    if (!measuring_)
        generation_.openHeaders.push_back(g.header && g.header->visible ? boundValues(*g.header, *this)
                                                                        : std::vector<PrintedValue>{});
    printBand(g.header.get(), flow);
    // open stays true only while the rows print, so a page break inside them reprints the header,
    // but a break during the header or footer does not.
    groups_[level].open = true;
    printRows(level + 1, flow);
    groups_[level].open = false;
    printBand(g.footer.get(), flow);
    if (section)
        generation_.outline.close(flow.pageIndex());
    if (!measuring_)
        generation_.openHeaders.pop_back();
}

// A measuring copy with the same group keys prints the group into a MeasureFlow from the current
// page and row. Then the pipeline goes back to the bookmark, so the real print starts on the same
// row. The returned y is the group's height.
double ReportRun::measureGroup(std::size_t level, const Flow &flow) {
    Pipeline &rows = pipeline({});
    const Pipeline::Bookmark mark = rows.bookmark();
    ReportRun measure(generation_, body_, true);
    measure.groups_ = groups_;
    MeasureFlow space(flow.width(), flow.pageIndex());
    measure.printGroup(level, space);
    rows.gotoBookmark(mark);
    return space.y();
}

void ReportRun::reprintGroupHeaders(Flow &flow) {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].open && body_.groups[i]->reprintHeader)
            printBand(body_.groups[i]->header.get(), flow);
}

void ReportRun::runMain(Document &doc) {
    Report &report = generation_.report;
    // The document is emptied and the outline recorder is replaced, so each generation starts
    // fresh. The clock is read once for the whole run.
    doc = Document{};
    doc.pageSetup = report.settings().page;
    doc.outlineSettings = report.settings().outline;
    doc.info = report.settings().info;
    generation_.outline = OutlineRecorder(report.settings().outline);
    generation_.document = &doc;
    generation_.printTime = report.now();
    report.fire(report.settings().beforePrint, nullptr);

    Band *header = body_.pageHeader.get();
    Band *footer = body_.pageFooter.get();
    // The callbacks need the flow before it exists, so they go through pages, which is set right
    // after construction.
    PageFlow *pages = nullptr;
    PageFlow flow(
        doc, footer && footer->visible ? footer->height : 0,
        [&] {
            generation_.handOverFinishedPages();
            // printOnce headers print only while the document has a single page, that is, on the
            // first page.
            if (header && (!header->printOnce || doc.pages.size() == 1))
                printBand(header, *pages);
            reprintGroupHeaders(*pages);
        },
        [&] {
            if (!footer)
                return;
            FixedFlow place(doc, pages->pageIndex(), pages->left(), pages->footerTop(), pages->width());
            printBand(footer, place);
        });
    pages = &flow;

    // The first page header already sees the first row.
    if (!body_.pipeline.empty())
        pipeline({}).first();
    flow.start();
    printBand(body_.title.get(), flow);
    if (!body_.pipeline.empty()) {
        Pipeline &rows = pipeline({});
        printRows(0, flow);
        rows.finishTraversal();
    }
    if (Band *summary = body_.summary.get()) {
        if (summary->newPage && !flow.atTop())
            flow.breakFlow();
        generation_.inSummary = true;
        printBand(summary, flow);
        generation_.inSummary = false;
    }
    // Once finish closes the last page, all remaining pages go to the sink and the outline is
    // built. document is cleared so that no later run records rows into it.
    flow.finish();
    generation_.handOverAllPages();
    doc.outline = generation_.outline.finish(static_cast<int>(doc.pages.size()));
    generation_.document = nullptr;
}

// Example: pageWidth 210 with margins 10 and 10 gives spanWidth 190. With 2 columns and no column
// width, each column is 95 wide, and the missing positions become 10 and 105. Without its own page
// width, the span is the sub-report's own width from 0.
ColumnFlow::Layout ReportRun::columnLayout(const TppSubReport &sub) const {
    const ChildReport &child = *sub.report;
    ColumnFlow::Layout layout;
    layout.offset = sub.left;
    const bool ownPage = child.pageWidth > 0;
    layout.spanLeft = ownPage ? child.marginLeft : 0;
    layout.spanWidth = ownPage ? child.pageWidth - child.marginLeft - child.marginRight : sub.width;
    const int count = child.columns.count;
    layout.columnWidth = child.columns.width > 0 ? child.columns.width : layout.spanWidth / count;
    layout.traversal = child.columns.traversal;
    layout.positions = child.columns.positions;
    for (int i = static_cast<int>(layout.positions.size()); i < count; ++i)
        layout.positions.push_back(layout.spanLeft + i * layout.columnWidth);
    const auto room = [](const Band *band) { return band && band->visible ? roomToStart(*band) : 0.0; };
    // startRoom is what must fit to begin a column: the visible column header, the detail and
    // every group header.
    layout.startRoom = room(child.columnHeader.get()) + room(child.detail.get());
    for (const auto &group : child.groups)
        layout.startRoom += room(group->header.get());
    return layout;
}

double ReportRun::runChild(const TppSubReport &sub, Flow &outer) {
    const ChildReport &child = *sub.report;
    Pipeline &rows = pipeline({});
    rows.first();
    // A child with no rows prints nothing, not even its title, and ends its traversal at once.
    if (rows.eof()) {
        rows.finishTraversal();
        return outer.y();
    }
    // Calcs with no reset group are reset each time the sub-report prints.
    resetCalcs({});
    const ColumnFlow::Layout layout = columnLayout(sub);
    ColumnFlow flow(outer, layout);
    bool firstColumn = true;
    flow.columnStarted = [&] {
        Band *header = child.columnHeader.get();
        if (header && (!header->printOnce || firstColumn)) {
            const int copies = layout.traversal == ColumnTraversal::LeftToRight
                                   ? static_cast<int>(layout.positions.size())
                                   : 1;
            for (int i = 0; i < copies; ++i)
                printBand(header, flow);
        }
        firstColumn = false;
        reprintGroupHeaders(flow);
    };
    flow.columnFinishing = [&] { printBand(child.columnFooter.get(), flow); };

    flow.startSpanning();
    printBand(child.title.get(), flow);
    flow.startColumns();
    printRows(0, flow);
    printBand(child.columnFooter.get(), flow);
    flow.startSpanning();
    if (Band *summary = child.summary.get()) {
        if (summary->newPage && !flow.atTop())
            flow.breakFlow();
        printBand(summary, flow);
    }
    rows.finishTraversal();
    return flow.end();
}

// The section's caption is the sub-report's outline caption, or its name when that is empty. It
// folds into an open section like a group's.
double ReportRun::printSubReport(const TppSubReport &sub, Flow &outer) {
    const bool section = !measuring_ && sub.outlineNode &&
                         generation_.outline.open(sub.outlineCaption.empty() ? sub.name : sub.outlineCaption);
    ReportRun child(generation_, *sub.report, measuring_);
    const double end = child.runChild(sub, outer);
    if (section)
        generation_.outline.close(outer.pageIndex());
    return end;
}

// Measures in one column as wide as the sub-report, from page 0. This still walks the child
// pipeline from its first row and ends its traversal.
double ReportRun::measureSubReport(const TppSubReport &sub) {
    ReportRun measure(generation_, *sub.report, true);
    MeasureFlow space(sub.width, 0);
    return measure.runChild(sub, space);
}

namespace {

void requireHandlers(Report &report, const ReportBody &body, std::vector<std::string> &names) {
    for (const Band *band : body.bands()) {
        if (!band->beforePrint.empty())
            names.push_back(band->beforePrint);
        for (const auto &o : band->objects)
            if (o->kind() == ComponentKind::TppSubReport)
                requireHandlers(report, *static_cast<const TppSubReport &>(*o).report, names);
    }
}

} // namespace

// All handler names, from the report's and each band's BeforePrint through the sub-reports, are
// checked before runMain, so a missing one throws before the document is touched.
void layoutReport(Report &report, Document &document, PageSink &sink) {
    std::vector<std::string> names;
    if (!report.settings().beforePrint.empty())
        names.push_back(report.settings().beforePrint);
    requireHandlers(report, report.definition().body, names);
    for (const std::string &name : names)
        if (!report.hasHandler(name))
            throw core::Exception("Event handler '" + name + "' is not registered");
    Generation generation(report, sink);
    ReportRun run(generation, report.definition().body, false);
    run.runMain(document);
}

} // namespace r08::report

#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/report/layout/Flow.h"
#include "platform/report/layout/OutlineRecorder.h"
#include "platform/report/layout/PrintedRows.h"
#include "platform/report/layout/Report.h"

namespace r08::report {

// What one generation shares between the reports it prints.
struct Generation {
    Generation(Report &report, PageSink &sink) : report(report), sink(sink) {}

    // Hands the sink the pages nothing more will be drawn on: those before the page being filled
    // and before the first page of every band still being laid out that draws on its pages (a band
    // places its own objects on all its pages once it knows its height).
    void handOverFinishedPages();
    // Hands it every page left, once the last one is done.
    void handOverAllPages();

    Report &report;
    PageSink &sink;
    core::TDateTime printTime = 0;
    OutlineRecorder outline;
    // Where the printed detail rows are recorded, with the values of the group headers open around
    // them (outermost first) and whether the main report's summary band is printing.
    Document *document = nullptr;
    std::vector<std::vector<PrintedValue>> openHeaders;
    bool inSummary = false;
    // The first page of each band being laid out that draws itself, outermost first.
    std::vector<int> drawingBands;
    int handedOver = 0; // pages given to the sink
};

// One printing of one report body: the main report, or a child report each time its sub-report
// prints. It walks the pipeline's rows, breaks groups, keeps the totals and prints bands into a
// flow. A measuring run does the same without firing events, drawing or counting totals, to learn
// how tall something will be.
class ReportRun {
public:
    ReportRun(Generation &generation, const ReportBody &body, bool measuring);

    // Lays the main report out into `document`, which starts empty.
    void runMain(Document &document);
    // Prints the child report of `sub` (in a band of this run's report) from the first row of its
    // pipeline into `outer`, whose y() is where it starts; returns the lowest point it printed on
    // the last page (its start when it has no rows, as it then prints nothing).
    double printSubReport(const TppSubReport &sub, Flow &outer);
    // The height the child report of `sub` takes in one endless column.
    double measureSubReport(const TppSubReport &sub);

    Generation &generation() { return generation_; }
    bool measuring() const { return measuring_; }
    // `name`, or the report's own pipeline when empty.
    Pipeline &pipeline(std::string_view name);
    double calcValue(const TppDBCalc &calc) const;

private:
    struct GroupState {
        core::Variant key;
        bool open = false;
    };

    // This run's body is `sub`'s child report.
    double runChild(const TppSubReport &sub, Flow &outer);
    // Fires the band's BeforePrint, then prints it if visible, first breaking the flow when its
    // design height does not fit.
    void printBand(Band *band, Flow &flow);
    void recordRow(const Band &detail);
    void printRows(std::size_t level, Flow &flow);
    void printGroup(std::size_t level, Flow &flow);
    bool sameOuterGroups(std::size_t level);
    core::Variant groupKey(std::size_t level);
    double measureGroup(std::size_t level, const Flow &flow);
    void reprintGroupHeaders(Flow &flow);
    void resetCalcs(std::string_view group);
    void accumulateCalcs();
    ColumnFlow::Layout columnLayout(const TppSubReport &sub) const;

    Generation &generation_;
    const ReportBody &body_;
    bool measuring_;
    std::vector<GroupState> groups_;
    std::map<const TppDBCalc *, double> calcs_;
};

// Lays the report out into `document` (what Report::generate does), handing finished pages to
// `sink`: checks that every event handler the report names is registered, then runs the main report.
void layoutReport(Report &report, Document &document, PageSink &sink);

} // namespace r08::report

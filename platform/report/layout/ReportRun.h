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
    Report &report;
    core::TDateTime printTime = 0;
    OutlineRecorder outline;
    // Where the printed detail rows are recorded, with the values of the group headers open around
    // them (outermost first) and whether the main report's summary band is printing.
    Document *document = nullptr;
    std::vector<std::vector<PrintedValue>> openHeaders;
    bool inSummary = false;
};

// One printing of one report body: the main report, or a child report each time its sub-report
// prints. It walks the pipeline's rows, breaks groups, keeps the totals and prints bands into a
// flow. A measuring run does the same without firing events, drawing or counting totals, to learn
// how tall something will be.
class ReportRun {
public:
    ReportRun(Generation &generation, const ReportBody &body, bool measuring);

    Document runMain();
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

// Lays the report out into pages (what Report::generate does): checks that every event handler the
// report names is registered, then runs the main report.
Document layoutReport(Report &report);

} // namespace r08::report

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/model/Components.h"
#include "platform/report/model/OutlineSettings.h"
#include "platform/report/model/PageSetup.h"

namespace r08::report {

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    ColumnFooter,
    PageFooter,
    Summary,
};

// A horizontal strip of objects. Objects are kept in drawing order: a later one paints over an
// earlier one.
struct Band {
    std::string name;
    BandKind kind = BandKind::Detail;
    double height = 0;  // design height, mm
    bool grows = false; // as tall as its content when that is taller than the design
    bool visible = true;
    bool newPage = false;    // starts on a fresh page (column, in a child report) unless at its top
    bool printOnce = false;  // page and column headers: only on the first page
    std::string beforePrint; // handler fired before each printing of the band
    std::vector<std::unique_ptr<Component>> objects;
};

// Rows with the same value of `breakField` print between one header and one footer.
struct Group {
    std::string name;
    std::string pipeline; // empty: the report's pipeline
    std::string breakField;
    bool newPage = false;
    bool keepTogether =
        false; // a group that does not fit where it would start moves to a fresh column or page
    bool reprintHeader = false; // the header prints again at the top of each further page (column)
    // Not empty: each break opens an outline node captioned with this field's text.
    std::string outlineField;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

enum class ColumnTraversal { TopToBottom, LeftToRight };

// Columns of a report. Positions are measured from the left edge of the report's area (for a
// child report, the sub-report's left edge); empty positions place the columns side by side
// from the left margin.
struct Columns {
    int count = 1;
    double width = 0; // 0: the printable width divided by the count
    std::vector<double> positions;
    ColumnTraversal traversal = ColumnTraversal::TopToBottom;
};

// The bands of one report: the main report's body or a sub-report's child report.
struct ReportBody {
    std::string name;
    std::string pipeline;
    Columns columns;
    std::unique_ptr<Band> title;
    std::unique_ptr<Band> pageHeader;
    std::unique_ptr<Band> columnHeader;
    std::unique_ptr<Band> detail;
    std::unique_ptr<Band> columnFooter;
    std::unique_ptr<Band> pageFooter;
    std::unique_ptr<Band> summary;
    std::vector<std::unique_ptr<Group>> groups; // outermost first

    // Every band, groups' bands in group order, for walking the tree.
    std::vector<Band *> bands() const;
};

// A sub-report's own report. With a page width it has its own page set-up: the printable width is
// that width less the side margins; without one it is the sub-report's width.
struct ChildReport : ReportBody {
    double pageWidth = 0;
    double marginLeft = 0;
    double marginRight = 0;
};

struct PipelineDeclaration {
    std::string name;
    std::string userName;
};

// Where a generation goes unless the caller says otherwise, and how file output is set up.
struct FileOutput {
    bool allowed = true;
    std::string format = "PDF";
    std::string fileName;
    bool openAfterWrite = false;
};

struct ReportSettings {
    PageSetup page;
    std::string deviceType = "Screen"; // "Screen" or "Printer"
    std::string printJobName = "Report";
    FileOutput fileOutput;
    std::string beforePrint; // handler fired once at the start of each generation
    OutlineSettings outline;
    DocumentInfo info;
};

struct ReportDefinition {
    ReportSettings settings;
    std::vector<PipelineDeclaration> pipelines;
    ReportBody body;
};

} // namespace r08::report

// The report engine on a synthetic list of 10,000 rows in two columns (about 120 A4 pages): layout
// alone and layout plus PDF, against the floor of painting the same pages to PDF without layout,
// measured in the same run. Pages per second are reported as a counter.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <QApplication>

#include "platform/dataset/DataSource.h"
#include "platform/report/layout/Report.h"
#include "platform/report/model/DefinitionLoader.h"
#include "platform/report/output/PdfWriter.h"
#include "tests/platform/dataset/FakeChain.h"

namespace {

using namespace r08;
using dataset::testing::FakeChain;

// Row count of the list dataset; it sets how many pages the report lays out, and so every time in
// this file, while pages_per_s divides that back out.
constexpr int kRows = 10000;

// A4 portrait; a list of 6 mm rows in two columns of 98 mm inside one main row, under a page
// header and above a page footer with the page number.
constexpr const char *kDefinition = R"({
  "page": {"paper": "A4", "margins": {"left": 6.35, "top": 6.35, "right": 6.35, "bottom": 6.35}},
  "pipeline": "main", "pipelines": [{"name": "main"}, {"name": "rows"}],
  "bands": [
    {"kind": "PageHeader", "name": "header", "height": 14, "objects": [
      {"kind": "TppShape", "name": "headerBox", "width": 197.3, "height": 10, "fill": "silver"},
      {"kind": "TppLabel", "name": "title", "caption": "Mapeamento de Câmaras de Resfriamento", "left": 2,
       "top": 2, "height": 6, "font": {"size": 12, "bold": true}}]},
    {"kind": "Detail", "name": "mainDetail", "height": 6, "grows": true, "objects": [
      {"kind": "TppSubReport", "name": "list", "width": 197.3, "height": 6, "report": {
        "name": "listChild", "pipeline": "rows", "columns": {"count": 2, "width": 98.6},
        "bands": [
          {"kind": "ColumnHeader", "name": "colHeader", "height": 6, "objects": [
            {"kind": "TppLabel", "name": "hN", "caption": "Carcaça", "left": 1, "width": 20, "height": 4,
             "autoSize": false, "font": {"bold": true}},
            {"kind": "TppLabel", "name": "hName", "caption": "Câmara", "left": 24, "width": 40, "height": 4,
             "autoSize": false, "font": {"bold": true}},
            {"kind": "TppLabel", "name": "hWeight", "caption": "Peso", "left": 68, "width": 28, "height": 4,
             "autoSize": false, "alignment": "Right", "font": {"bold": true}}]},
          {"kind": "Detail", "name": "row", "height": 6, "objects": [
            {"kind": "TppDBText", "name": "n", "field": "N", "left": 1, "width": 20, "height": 4,
             "displayFormat": "#,0"},
            {"kind": "TppDBText", "name": "name", "field": "NAME", "left": 24, "width": 40, "height": 4},
            {"kind": "TppDBText", "name": "weight", "field": "WEIGHT", "left": 68, "width": 28, "height": 4,
             "alignment": "Right", "displayFormat": "#,0.00"},
            {"kind": "TppLine", "name": "rule", "position": "Bottom", "width": 96, "height": 6}]}]}}]},
    {"kind": "PageFooter", "name": "footer", "height": 8, "objects": [
      {"kind": "TppSystemVariable", "name": "pageNo", "variable": "PageDescription", "left": 170, "top": 2,
       "height": 4}]}
  ]})";

// Fixture shared by the three benchmarks and built once, outside any timed loop. Members are
// destroyed in reverse order of declaration, so report goes before the data sources it points
// into, each DataSource before the FakeChain whose table it wraps, and app after all of them.
struct Engine {
    Engine() {
        // Qt allows only one application object, so one is made only when none exists yet.
        if (!QCoreApplication::instance()) {
            // Runs without a display by default, while a QT_QPA_PLATFORM already set by the user
            // is kept.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // QApplication keeps argc by reference and argv by pointer, which is why both are
            // members declared before app and living as long as it.
            app = std::make_unique<QApplication>(argc, argv);
        }
        std::vector<dataset::testing::Row> rows;
        // Synthetic values: N counts from 1, NAME cycles through 12 names and WEIGHT stays between
        // 80.0 and 139.9. For example, i = 1 gives "Câmara 2" and 80 + 37 / 10.0 = 83.7, and i =
        // 20 gives 740 % 600 = 140, so 94.0.
        for (int i = 1; i <= kRows; ++i)
            rows.push_back({core::Variant::fromInt32(i),
                            core::Variant::fromUnicodeString("Câmara " + std::to_string(i % 12 + 1)),
                            core::Variant::fromDouble(80 + (i * 37 % 600) / 10.0)});
        // Column order must match each Row's value order, and the names must match the "field"
        // entries of the TppDBText objects in kDefinition.
        listChain = std::make_unique<FakeChain>(
            std::vector{dataset::testing::column("N", db::DataType::dtInt32),
                        dataset::testing::column("NAME", db::DataType::dtWideString),
                        dataset::testing::column("WEIGHT", db::DataType::dtDouble)},
            std::move(rows));
        listChain->cds.open();
        listSource = std::make_unique<dataset::DataSource>(&listChain->cds);
        // Each table is opened as soon as it is made, while the fake driver serves its rows.
        mainChain =
            std::make_unique<FakeChain>(std::vector{dataset::testing::column("ID", db::DataType::dtInt32)},
                                        std::vector<dataset::testing::Row>{{core::Variant::fromInt32(1)}});
        mainChain->cds.open();
        mainSource = std::make_unique<dataset::DataSource>(&mainChain->cds);

        // The names passed to pipeline() must match the "pipelines" entries of kDefinition, and
        // "rows" is also the pipeline its subreport reads.
        report = std::make_unique<report::Report>(report::parseReportDefinition(kDefinition, "bench"));
        report->pipeline("main").setDataSource(mainSource.get());
        report->pipeline("rows").setDataSource(listSource.get());
        // One file path shared by both PDF benchmarks; each writePdf call overwrites it.
        pdf = (std::filesystem::temp_directory_path() / "r08-bench-report.pdf").string();
    }
    // Runs at static destruction; if no benchmark wrote the PDF (for example, only Engine_Layout
    // ran), remove simply finds nothing.
    ~Engine() { std::filesystem::remove(pdf); }

    int argc = 1;
    char name[16] = "r08_bench";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<FakeChain> listChain;
    std::unique_ptr<dataset::DataSource> listSource;
    std::unique_ptr<FakeChain> mainChain;
    std::unique_ptr<dataset::DataSource> mainSource;
    std::unique_ptr<report::Report> report;
    std::string pdf;
};

// The function-local static builds the fixture on the first benchmark that runs, not at program
// start, and its cost never enters a timed loop.
Engine &engine() {
    static Engine e;
    return e;
}

// "pages" is the raw count; for pages_per_s, kIsRate has the library divide pages times iterations
// by the elapsed time. For example, 120 pages over 10 iterations in 2 s gives 600 pages per
// second.
void countPages(benchmark::State &state, std::size_t pages) {
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Group "Engine" floor: main.cpp reports the other Engine_ benchmarks as multiples of this one.
void Engine_Floor_PaintDocumentToPdf(benchmark::State &state) {
    Engine &e = engine();
    // Layout happens once, before the loop, so the loop times only painting and writing the PDF.
    const report::Document document = e.report->generate();
    const QString file = QString::fromStdString(e.pdf);
    for (auto _ : state)
        report::writePdf(document, file);
    countPages(state, document.pages.size());
}

void Engine_Layout(benchmark::State &state) {
    Engine &e = engine();
    std::size_t pages = 0;
    for (auto _ : state) {
        // Each iteration builds a fresh Document and destroys it at the end of the body, so its
        // teardown is timed too.
        const report::Document document = e.report->generate();
        pages = document.pages.size();
        // Keeps the result observable so the generate call is not optimised away.
        benchmark::DoNotOptimize(pages);
    }
    countPages(state, pages);
}

void Engine_LayoutAndPdf(benchmark::State &state) {
    Engine &e = engine();
    const QString file = QString::fromStdString(e.pdf);
    std::size_t pages = 0;
    for (auto _ : state) {
        const report::Document document = e.report->generate();
        // Layout and writing are timed together; the floor gives the writing part alone.
        report::writePdf(document, file);
        pages = document.pages.size();
    }
    countPages(state, pages);
}

// The unit only sets how times are shown; main.cpp converts every time to microseconds before
// forming ratios.
BENCHMARK(Engine_Floor_PaintDocumentToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_LayoutAndPdf)->Unit(benchmark::kMillisecond);

} // namespace

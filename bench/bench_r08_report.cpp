// The report's outputs on the busiest line of the 5,000-carcass demo day, against the floor of
// painting the already generated document to PDF, the engine's own floor (bench_report_engine.cpp),
// measured in the same run: the PDF's outline update, the archive written and read, the spreadsheet.
// The whole job against the same floor is in bench_job.cpp, its two sides in turns.
//
// Counters: the report's pages and pages per second.
//
// The Preview group: the first page of the generated document shown by the viewer alone (the floor,
// as the preview was before its side pane) and by the viewer with the pane (outline, thumbnail strip,
// search box) as the preview window holds them; a search for "Câmara" over every page; one
// thumbnail drawn.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>
#include <QString>

#include <cstddef>

#include "bench/ReportDay.h"
#include "platform/report/layout/Document.h"
#include "platform/report/output/PdfOutline.h"
#include "platform/report/output/ReportArchive.h"
#include "platform/report/output/SpreadsheetWriter.h"
#include "platform/report/view/PageThumbnails.h"
#include "platform/report/view/TppSidePane.h"
#include "platform/report/view/TppViewer.h"

namespace {

using namespace r08;

using bench::ReportDay;
using bench::reportDay;

ReportDay *ready(benchmark::State &state) {
    ReportDay &day = reportDay();
    if (!day.error.empty()) {
        state.SkipWithError(day.error.c_str());
        return nullptr;
    }
    return &day;
}

void countPages(benchmark::State &state, std::size_t pages) {
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Report_Floor_PaintDocumentToPdf(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    day->data();
    const report::Document document = day->layout();
    for (auto _ : state)
        day->paint(document);
    countPages(state, document.pages.size());
}

// The outline update appended to the PDF the floor paints (bookmarks, catalog, information).
void Report_PdfOutlineUpdate(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    day->data();
    const report::Document document = day->layout();
    day->paint(document);
    QFile file(day->pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the report's PDF");
        return;
    }
    // The file already carries an update; the one measured is appended over it, as it would be to
    // the writer's own bytes.
    const QByteArray pdf = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::pdfOutlineUpdate(pdf, document.outline, document.info));
    countPages(state, document.pages.size());
}

// The demo day's document, generated once for the Preview group.
const report::Document &previewDocument(ReportDay &day) {
    static const report::Document document = [&] {
        day.data();
        return day.layout();
    }();
    return document;
}

// From the document handed to the viewer to its first page painted, in a window of the preview's
// size: `withPane` adds the side pane beside the page as the preview window does.
void showFirstPage(benchmark::State &state, bool withPane) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const report::Document &document = previewDocument(*day);
    QWidget window;
    auto *split = new QSplitter(&window);
    auto *viewer = new report::TppViewer;
    if (withPane)
        split->addWidget(new report::TppSidePane(*viewer));
    split->addWidget(viewer);
    window.setLayout(new QHBoxLayout);
    window.layout()->addWidget(split);
    window.resize(1024, 700);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        report::Document copy = document;
        state.ResumeTiming();
        viewer->setDocument(std::move(copy));
        benchmark::DoNotOptimize(window.grab());
    }
    countPages(state, document.pages.size());
}

void Preview_Floor_FirstPageViewerAlone(benchmark::State &state) {
    showFirstPage(state, false);
}

void Preview_FirstPageWithPane(benchmark::State &state) {
    showFirstPage(state, true);
}

void Preview_FindCamaraInAllPages(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const report::Document &document = previewDocument(*day);
    std::size_t found = 0;
    for (auto _ : state)
        found = report::findText(document, QStringLiteral("Câmara")).size();
    state.counters["matches"] = static_cast<double>(found);
    countPages(state, document.pages.size());
}

void Preview_OneThumbnail(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const report::Document &document = previewDocument(*day);
    report::PageThumbnails model;
    for (auto _ : state) {
        state.PauseTiming();
        model.setDocument(&document);
        model.data(model.index(0), Qt::DecorationRole); // asks for the first page
        state.ResumeTiming();
        while (model.drawnCount() == 0)
            QCoreApplication::processEvents();
    }
}

// The generated document kept in an archive, read back from it, and its data as a spreadsheet:
// against the floor of painting the same document to PDF.
void Report_ArchiveWrite(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    day->data();
    const report::Document document = day->layout();
    const QString archive = day->pdf + QStringLiteral(".raf");
    for (auto _ : state)
        report::writeArchive(document, archive);
    countPages(state, document.pages.size());
    state.counters["bytes"] = static_cast<double>(QFileInfo(archive).size());
}

void Report_ArchiveRead(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    day->data();
    const report::Document document = day->layout();
    const QString archive = day->pdf + QStringLiteral(".raf");
    report::writeArchive(document, archive);
    std::size_t pages = 0;
    for (auto _ : state) {
        pages = report::readArchive(archive).pages.size();
        benchmark::DoNotOptimize(pages);
    }
    if (pages != document.pages.size())
        state.SkipWithError("the archive read back has another page count");
    countPages(state, pages);
}

void Report_Spreadsheet(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    day->data();
    const report::Document document = day->layout();
    const QString sheet = day->pdf + QStringLiteral(".xlsx");
    for (auto _ : state)
        report::writeSpreadsheet(document, sheet);
    countPages(state, document.pages.size());
    state.counters["rows"] = static_cast<double>(document.rows.size());
}

BENCHMARK(Report_Floor_PaintDocumentToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(Report_PdfOutlineUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_Floor_FirstPageViewerAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_FirstPageWithPane)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_FindCamaraInAllPages)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_OneThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(Report_ArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Report_ArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Report_Spreadsheet)->Unit(benchmark::kMillisecond);

} // namespace

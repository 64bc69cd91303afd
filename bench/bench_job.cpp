// The inspector's wait on a demo day's busiest line, each figure against the floor of Qt's PDF writer
// painting the same laid-out pages, the two sides taking turns in one process (bench/Interleaved.h):
// - Job_Interleaved/<carcasses>: the whole job as the tool runs it (data phase, then the PDF written
//   page by page as the generation finishes each) ÷ the floor; figures data_ms and write_ms per run,
//   the generation timed alone, its share of the job and the painting's remainder against the floor.
// - FirstPage_Interleaved/<carcasses>: "Visualiza" pressed until the preview window shows its first
//   page painted ÷ the floor.
// - Memory_PeakRss/<pdf|preview>/<carcasses>: the peak resident memory of a process writing the
//   day's PDF (`r08 report pdf`) or running the preview to its first page (this program as a child),
//   beside the baseline of a child that only opens the form on the day.
// Sizes: see bench/ReportDay.h.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/Interleaved.h"
#include "bench/PeakMemory.h"
#include "bench/ReportDay.h"
#include "platform/core/FloatConvert.h"

namespace {

using namespace r08;
using bench::Figures;
using bench::ReportDay;

ReportDay *ready(benchmark::State &state) {
    ReportDay &day = bench::reportDay(static_cast<int>(state.range(0)));
    if (!day.error.empty()) {
        state.SkipWithError(day.error.c_str());
        return nullptr;
    }
    state.counters["pages"] = static_cast<double>(day.pages);
    return &day;
}

// The floor's side: the day's document, generated once, painted to PDF.
bench::Side paintFloor(ReportDay &day, const report::Document &document) {
    return {"paint", [&day, &document](Figures &) { day.paint(document); }};
}

report::Document generated(ReportDay &day) {
    day.data();
    return day.layout();
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The job side is the tool's run: the data phase, then the PDF written as the generation finishes each
// page. Generation and painting take turns inside that write, so the generation is timed alone after
// each pair (outside the pair's time) to give its share of the job.
void Job_Interleaved(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const report::Document document = generated(*day);
    const bench::Side job{"job", [day](Figures &figures) {
                              auto start = std::chrono::steady_clock::now();
                              day->data();
                              figures["data_ms"] = millisecondsSince(start);
                              start = std::chrono::steady_clock::now();
                              day->write();
                              figures["write_ms"] = millisecondsSince(start);
                          }};
    const bench::Side generation{"generation", [day](Figures &) { day->layout(); }};
    bench::interleave(state, job, paintFloor(*day, document), generation);
    const double layout = state.counters["generation_ms"];
    state.counters["job_layout_share"] = 100 * layout / state.counters["job_ms"];
    // The write less the generation alone: what painting page by page costs, beside the floor.
    state.counters["job_pdf_ms"] = state.counters["job_write_ms"] - layout;
    state.counters["pdf_ratio"] = state.counters["job_pdf_ms"] / state.counters["paint_ms"];
}

void FirstPage_Interleaved(benchmark::State &state) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const report::Document document = generated(*day);
    bench::interleave(state, {"preview", [day](Figures &) { day->previewFirstPage(); }},
                      paintFloor(*day, document));
}

std::string selfPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

bool measured(benchmark::State &state, const bench::ChildRun &run) {
    if (!run.ok)
        state.SkipWithError(run.error.c_str());
    return run.ok;
}

void Memory_PeakRss(benchmark::State &state, bool preview) {
    ReportDay *day = ready(state);
    if (!day)
        return;
    const std::filesystem::path folder = std::filesystem::path(day->path()).parent_path();
    const std::string scratch = (folder / "child").string();
    const std::vector<std::string> environment{
        "QT_QPA_PLATFORM=offscreen", "R08_DB_USER=" + bench::kAccounts.user,
        "R08_DB_PASSWORD=" + bench::kAccounts.password, "R08_ROLE_PASSWORD=" + bench::kAccounts.rolePassword};
    const auto childOf = [&](const std::string &mode) {
        return bench::runChild(selfPath(), selfPath(),
                               {"--r08_child=" + mode, "--r08_database=" + day->path()}, environment,
                               scratch);
    };
    const bench::ChildRun baseline = childOf("open");
    if (!measured(state, baseline))
        return;
    bench::ChildRun run;
    for (auto _ : state) {
        run = preview ? childOf("preview")
                      : bench::runChild(selfPath(), R08_TOOL_PATH,
                                        {"report", "pdf", "--server", day->path(), "--line",
                                         core::floatToStr(day->form->line()), "--date", "14/12/2025",
                                         "--company", "1", "--out", (folder / "child.pdf").string()},
                                        environment, scratch);
        if (!measured(state, run))
            return;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["peak_mb"] = run.peakMb;
    state.counters["baseline_mb"] = baseline.peakMb;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["load"] = bench::loadAverage();
}

// Both sides of Job_Interleaved once each, for a profiler (valgrind's --dump-after on the two
// writePdf calls separates them): the job's PDF, then the floor's painting of a kept document twice,
// so that the first painting of a fresh document shows apart from the next.
void bothSidesOnce(ReportDay &day) {
    day.data();
    day.write();
    const report::Document document = day.layout();
    day.paint(document);
    day.paint(document);
}

void sizes(benchmark::internal::Benchmark *b) {
    for (int carcasses : bench::daySizes())
        b->Arg(carcasses);
}

BENCHMARK(Job_Interleaved)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(FirstPage_Interleaved)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(Memory_PeakRss, pdf, false)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Memory_PeakRss, preview, true)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int r08::bench::childMain(const std::string &mode, const std::string &database) {
    ReportDay day(0, database);
    try {
        if (day.error.empty() && mode == "preview")
            day.previewFirstPage();
        else if (day.error.empty() && mode == "sides")
            bothSidesOnce(day);
        else if (day.error.empty() && mode != "open")
            day.error = "no child run named " + mode;
    } catch (const std::exception &e) {
        day.error = e.what();
    }
    if (!day.error.empty()) {
        std::cerr << day.error << "\n";
        return 1;
    }
    return 0;
}

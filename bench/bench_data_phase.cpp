// The data phase of a report run on a 5,000-carcass day of the demo database: the eight datasets opened
// through the report form in the run's order (the line list, the staging keys, then the chambers,
// carcasses, lots, summary and three legends), against the floor of the same rows read by native SQLite
// statements written by hand, the two taking turns in one process (bench/Interleaved.h). Each
// statement's milliseconds are a figure of each side (`form_Lotes_ms`, `native_Lotes_ms`) with their
// per-pair ratio (`Lotes_ms_ratio`). Both sides must give the same rows before either is timed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DemoDay.h"
#include "bench/FormOnDemoDay.h"
#include "bench/Interleaved.h"
#include "bench/ProcessEnd.h"
#include "database/DemoData.h"
#include "database/EnterpriseDatabase.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/ReportJob.h"

namespace {

using namespace r08;
using reports::ReportJob;
using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::string>;

using bench::kAccounts;
const char *const kDayText = "2025-12-14 00:00:00";
constexpr double kCompany = 1;

std::string readFile(const std::string &relative) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The datasets in the order a run opens them, with the floor's statement for each.
struct Step {
    const char *name;
    dataset::ClientDataSet ReportJob::*dataset;
    const char *nativeFile;
};
const Step kSteps[] = {
    {"LinhaProducao", &ReportJob::cds_LinhaProducao, "bench/data_phase_native/linha_producao.sql"},
    {"Relatorio", &ReportJob::cds_Relatorio, "bench/data_phase_native/relatorio.sql"},
    {"Classificado", &ReportJob::cds_classificado, "bench/classificado_native.sql"},
    {"Lotes", &ReportJob::cds_lotes, "bench/data_phase_native/lotes.sql"},
    {"Resumo", &ReportJob::cds_Resumo, "bench/data_phase_native/resumo.sql"},
    {"Legenda", &ReportJob::cds_Legenda, "bench/data_phase_native/legenda.sql"},
    {"LegendaAnomalias", &ReportJob::cds_LegendaAnomalias, "bench/data_phase_native/legenda_anomalias.sql"},
    {"ConformePara", &ReportJob::cds_ConformePara, "bench/data_phase_native/conforme_para.sql"},
};
constexpr std::size_t kStepCount = std::size(kSteps);
constexpr std::size_t kSummary = 4;
// The database's current time differs between the two sides; it is not compared.
const char *const kNotCompared = "DATA";

std::string formatted(const char *format, auto value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A value as text, the same way for both sides: NULL as "-", numbers in their shortest form, dates as
// the database stores them.
std::string text(const dataset::Field &f) {
    if (f.isNull())
        return "-";
    if (f.dataType() == db::DataType::dtDateTimeStamp || f.dataType() == db::DataType::dtDateTime) {
        const core::DateParts p = core::decodeDateTime(f.asDateTime());
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
        return buffer;
    }
    if (db::isNumeric(f.dataType()))
        return formatted("%.15g", f.asFloat());
    return f.asString();
}

std::string text(sqlite3_stmt *stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return "-";
    case SQLITE_INTEGER:
        return formatted("%lld", static_cast<long long>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return formatted("%.15g", sqlite3_column_double(stmt, column));
    default:
        return reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    }
}

std::vector<std::string> splitAtCommas(const std::string &s) {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(',', from)) != std::string::npos; from = at + 1)
        items.push_back(s.substr(from, at - from));
    items.push_back(s.substr(from));
    return items;
}

// The report form on the demo day, with the time of each dataset's reopening (from its close to the
// end of its open) added up.
class ThroughTheForm {
public:
    ThroughTheForm(const std::string &path) : day_(path) {
        for (std::size_t i = 0; i < kStepCount; ++i) {
            dataset::ClientDataSet &cds = day_.form().*kSteps[i].dataset;
            cds.setOnChange([&cds, this, i] {
                Watch &w = watches_[i];
                if (!cds.active())
                    w.closedAt = Clock::now();
                else if (!w.open)
                    w.seconds += secondsSince(w.closedAt);
                w.open = cds.active();
            });
        }
    }

    double line() const { return day_.line(); }

    void run() { day_.run(); }

    Rows rows(std::size_t step) {
        dataset::ClientDataSet &cds = day_.form().*kSteps[step].dataset;
        Rows out;
        for (cds.first(); !cds.eof(); cds.next()) {
            std::string row;
            for (const auto &f : cds.fields())
                if (f.fieldName() != kNotCompared)
                    row += f.fieldName() + "=" + text(f) + "|";
            out.push_back(row);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    void resetTimes() {
        for (Watch &w : watches_)
            w.seconds = 0;
    }
    double seconds(std::size_t step) const { return watches_[step].seconds; }

private:
    struct Watch {
        bool open = false;
        Clock::time_point closedAt;
        double seconds = 0;
    };

    // Before the form, so that the datasets closing with it still find their watches.
    std::array<Watch, kStepCount> watches_{};
    bench::FormOnDemoDay day_;
};

// The same rows read with the SQLite C API: one prepared statement per dataset, and the legend codes
// staged in a temporary table of the connection, as the run stages them.
class NativeFloor {
public:
    NativeFloor(const std::string &path, double line) : line_(line) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            fail();
        exec("CREATE TEMP TABLE clausula (CHAVE INTEGER, NUMERO NUMERIC, CARACTER TEXT)");
        exec("CREATE INDEX temp.clausula_chave ON clausula (CHAVE)");
        for (const Step &step : kSteps)
            statements_.push_back(prepare(readFile(step.nativeFile)));
        clearLegendKeys_ = prepare("DELETE FROM temp.clausula WHERE CHAVE IN (5, 6, 7)");
        stage_ = prepare("INSERT INTO temp.clausula (CHAVE, NUMERO, CARACTER) VALUES (?1, ?2, ?3)");
    }
    ~NativeFloor() {
        for (sqlite3_stmt *s : statements_)
            sqlite3_finalize(s);
        sqlite3_finalize(clearLegendKeys_);
        sqlite3_finalize(stage_);
        sqlite3_close(db_);
    }
    NativeFloor(const NativeFloor &) = delete;
    NativeFloor &operator=(const NativeFloor &) = delete;

    // The run's reads; with `rows`, every dataset's rows are kept as text.
    void run(std::array<Rows, kStepCount> *rows = nullptr) {
        now_ = nowText();
        for (std::size_t i = 0; i < kStepCount; ++i) {
            const Clock::time_point start = Clock::now();
            read(i, rows ? &(*rows)[i] : nullptr);
            if (i == kSummary)
                stageLegendKeys();
            seconds_[i] += secondsSince(start);
        }
    }

    void resetTimes() { seconds_.fill(0); }
    double seconds(std::size_t step) const { return seconds_[step]; }

private:
    [[noreturn]] void fail() const {
        throw core::Exception(std::string("native floor: ") + sqlite3_errmsg(db_));
    }
    void exec(const char *sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    sqlite3_stmt *prepare(const std::string &sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail();
        return stmt;
    }

    static std::string nowText() {
        const core::DateParts p = core::decodeDateTime(core::now());
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
        return buffer;
    }

    // ?1 line, ?2 day, ?3 current time, ?4 database user, ?5 company: each statement takes those it names.
    void bind(sqlite3_stmt *stmt) {
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            // A number the statement skips has no name.
            const char *named = sqlite3_bind_parameter_name(stmt, i);
            const std::string name = named ? named : "";
            if (name == "?1")
                sqlite3_bind_double(stmt, i, line_);
            else if (name == "?2")
                sqlite3_bind_text(stmt, i, kDayText, -1, SQLITE_STATIC);
            else if (name == "?3")
                sqlite3_bind_text(stmt, i, now_.c_str(), -1, SQLITE_TRANSIENT);
            else if (name == "?4")
                sqlite3_bind_text(stmt, i, "BENCH", -1, SQLITE_STATIC);
            else if (name == "?5")
                sqlite3_bind_double(stmt, i, kCompany);
        }
    }

    void read(std::size_t step, Rows *rows) {
        sqlite3_stmt *stmt = statements_[step];
        sqlite3_reset(stmt);
        bind(stmt);
        if (step == kSummary)
            summary_.clear();
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            if (step == kSummary)
                summary_.push_back({text(stmt, 1), text(stmt, 2), text(stmt, 3)});
            if (rows) {
                std::string row;
                for (int c = 0; c < columns; ++c)
                    if (std::string(sqlite3_column_name(stmt, c)) != kNotCompared)
                        row += std::string(sqlite3_column_name(stmt, c)) + "=" + text(stmt, c) + "|";
                rows->push_back(row);
            }
        }
        if (rc != SQLITE_DONE)
            fail();
        if (rows)
            std::sort(rows->begin(), rows->end());
    }

    void stage(int key, const std::string *number, const std::string *text) {
        sqlite3_reset(stage_);
        sqlite3_bind_int(stage_, 1, key);
        sqlite3_bind_null(stage_, 2);
        sqlite3_bind_null(stage_, 3);
        if (number)
            sqlite3_bind_int64(stage_, 2, std::stoll(*number));
        if (text)
            sqlite3_bind_text(stage_, 3, text->c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stage_) != SQLITE_DONE)
            fail();
    }

    // Keys 5, 6 and 7 from the summary's qualification, anomaly and status texts.
    void stageLegendKeys() {
        sqlite3_reset(clearLegendKeys_);
        if (sqlite3_step(clearLegendKeys_) != SQLITE_DONE)
            fail();
        for (const auto &[qualification, status, anomalies] : summary_) {
            stage(5, nullptr, &qualification);
            if (anomalies != "-")
                for (const std::string &item : splitAtCommas(anomalies))
                    if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos)
                        stage(6, &item, nullptr);
            if (status != "-")
                for (const std::string &item : splitAtCommas(status))
                    stage(7, nullptr, &item);
        }
    }

    struct SummaryCodes {
        std::string qualification, status, anomalies;
    };

    sqlite3 *db_ = nullptr;
    double line_;
    std::string now_;
    std::vector<sqlite3_stmt *> statements_;
    sqlite3_stmt *clearLegendKeys_ = nullptr;
    sqlite3_stmt *stage_ = nullptr;
    std::vector<SummaryCodes> summary_;
    std::array<double, kStepCount> seconds_{};
};

// The demo day, the form and the floor, made once; `error` says why the two sides cannot be compared.
struct DataPhase {
    std::unique_ptr<bench::DemoDay> day;
    std::unique_ptr<ThroughTheForm> form;
    std::unique_ptr<NativeFloor> floor;
    std::string error;

    DataPhase() {
        try {
            day = std::make_unique<bench::DemoDay>("r08-bench-data-phase");
            const std::string &path = day->path();
            form = std::make_unique<ThroughTheForm>(path);
            floor = std::make_unique<NativeFloor>(path, form->line());
            compare();
        } catch (const std::exception &e) {
            error = e.what();
        }
    }
    ~DataPhase() {
        floor.reset();
        form.reset();
        day.reset();
    }

    // Both formulations must answer the same question before their times mean anything.
    void compare() {
        form->run();
        std::array<Rows, kStepCount> native;
        floor->run(&native);
        for (std::size_t i = 0; i < kStepCount; ++i) {
            const Rows through = form->rows(i);
            if (through.empty())
                error += std::string(kSteps[i].name) + " has no row; ";
            if (through != native[i]) {
                const auto diff =
                    std::mismatch(through.begin(), through.end(), native[i].begin(), native[i].end());
                error += std::string(kSteps[i].name) + " differs (" + std::to_string(through.size()) +
                         " rows vs " + std::to_string(native[i].size()) +
                         "): " + (diff.first != through.end() ? *diff.first : "<end>") + " vs " +
                         (diff.second != native[i].end() ? *diff.second : "<end>") + "; ";
            }
        }
    }
};

DataPhase &dataPhase() {
    static std::unique_ptr<DataPhase> phase;
    if (!phase) {
        phase = std::make_unique<DataPhase>();
        bench::atProgramEnd([] { phase.reset(); });
    }
    return *phase;
}

// One run of a side, each dataset's milliseconds as its figures.
void runWithTimes(auto &side, bench::Figures &figures) {
    side.resetTimes();
    side.run();
    for (std::size_t i = 0; i < kStepCount; ++i)
        figures[std::string(kSteps[i].name) + "_ms"] = side.seconds(i) * 1e3;
}

void DataPhase_Interleaved(benchmark::State &state) {
    DataPhase &phase = dataPhase();
    if (!phase.error.empty()) {
        state.SkipWithError(phase.error.c_str());
        return;
    }
    bench::interleave(state, {"form", [&](bench::Figures &f) { runWithTimes(*phase.form, f); }},
                      {"native", [&](bench::Figures &f) { runWithTimes(*phase.floor, f); }});
}
BENCHMARK(DataPhase_Interleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

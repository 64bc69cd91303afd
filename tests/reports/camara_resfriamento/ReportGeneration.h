#pragma once

// The report's job generating the report on the hand-made day of tests/fixtures/report_queries.sql
// with a busy chamber 3 (tests/fixtures/report_busy_chamber.sql), without a window.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/FormatSettings.h"
#include "platform/report/layout/Document.h"
#include "reports/camara_resfriamento/ReportJob.h"
#include "tests/data/DataTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"

namespace r08::testing {

inline void applyBusyDay(sqlite3 *db) {
    applySqlScript(db, "report_queries.sql");
    applySqlScript(db, "report_busy_chamber.sql");
}

// One database filled by `Fill` for a suite, under a plain GUI application (the report needs no
// widget); a job per test, generating with a fixed clock (10/03/2025 21:05:09), Brazilian formats,
// the emission time on and a company that counts sides.
template <void (*Fill)(sqlite3 *)> class ReportGenerationOn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        session_ = std::make_unique<ModuleSession>(Fill);
    }
    static void TearDownTestSuite() {
        session_.reset();
        app_.reset();
    }

    ReportGenerationOn() : job(std::make_unique<reports::ReportJob>()) {
        saved_ = core::defaultFormatSettings();
        core::FormatSettings formats = core::FormatSettings::brazilian();
        formats.shortDateFormat = "dd/mm/yyyy";
        core::setDefaultFormatSettings(formats);
        prepare();
    }
    ~ReportGenerationOn() override { core::setDefaultFormatSettings(saved_); }

    // A fresh job on the fixture's line, generating with a fixed clock (10/03/2025 21:05:09), the
    // emission time on and a company that counts sides.
    void prepare() {
        job->ppRel->setClock([] { return core::encodeDateTime({2025, 3, 10, 21, 5, 9, 0}); });
        job->openLines();
        job->ImprimiDataEmissao = true;
        job->considerar_carcaca_A_AB = 1;
    }

    // A run with these filters; its generation.
    report::Document generate(const Filters &f = {}) {
        if (!job->open(reportFilters(f)))
            throw core::Exception("Nenhum Mapeamento Encontrado Nesta Data! ");
        return job->generate();
    }

    static inline int argc_ = 1;
    static inline char name_[] = "r08_report_layout_tests";
    static inline char *argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QGuiApplication> app_;
    static inline std::unique_ptr<ModuleSession> session_;

    std::unique_ptr<reports::ReportJob> job;
    core::FormatSettings saved_;
};

using ReportGeneration = ReportGenerationOn<applyBusyDay>;

} // namespace r08::testing

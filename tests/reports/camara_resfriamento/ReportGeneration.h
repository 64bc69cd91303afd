#pragma once

// The report form generating its report on the hand-made day of tests/fixtures/report_queries.sql
// with a busy chamber 3 (tests/fixtures/report_busy_chamber.sql).

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/FormatSettings.h"
#include "platform/report/layout/Document.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/data/DataTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"

namespace r08::testing {

inline void applyBusyDay(sqlite3 *db) {
    applySqlScript(db, "report_queries.sql");
    applySqlScript(db, "report_busy_chamber.sql");
}

// One database filled by `Fill` for a suite; a hidden report form per test, generating with a fixed
// clock (10/03/2025 21:05:09), Brazilian formats, the emission time on and a company that counts sides.
template <void (*Fill)(sqlite3 *)> class ReportGenerationOn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
        session_ = std::make_unique<ModuleSession>(Fill);
    }
    static void TearDownTestSuite() {
        session_.reset();
        app_.reset();
    }

    ReportGenerationOn() : form(std::make_unique<reports::TF_RMapeamentoCamaraResfriamentoV6>()) {
        saved_ = core::defaultFormatSettings();
        core::FormatSettings formats = core::FormatSettings::brazilian();
        formats.shortDateFormat = "dd/mm/yyyy";
        core::setDefaultFormatSettings(formats);
        prepare();
    }
    ~ReportGenerationOn() override { core::setDefaultFormatSettings(saved_); }

    // A fresh window on the fixture's line, generating with a fixed clock (10/03/2025 21:05:09), the
    // emission time on and a company that counts sides.
    void prepare() {
        form->ppRel->setClock([] { return core::encodeDateTime({2025, 3, 10, 21, 5, 9, 0}); });
        form->FormShow(form.get());
        form->DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(10));
        form->ImprimiDataEmissao = true;
        form->considerar_carcaca_A_AB = 1;
    }

    // A run of the window with these filters in its boxes; its generation.
    report::Document generate(const Filters &f = {}) {
        const std::string shown = pressRun(*form, f);
        if (!shown.empty())
            throw core::Exception(shown);
        return form->ultimoDocumento();
    }

    static inline int argc_ = 1;
    static inline char name_[] = "r08_report_layout_tests";
    static inline char *argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QApplication> app_;
    static inline std::unique_ptr<ModuleSession> session_;

    std::unique_ptr<reports::TF_RMapeamentoCamaraResfriamentoV6> form;
    core::FormatSettings saved_;
};

using ReportGeneration = ReportGenerationOn<applyBusyDay>;

} // namespace r08::testing

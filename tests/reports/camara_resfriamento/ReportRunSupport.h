#pragma once

// Shared by the report's tests: hand-made days applied to a fresh enterprise database, the filters
// of a run, and the window's own run with them typed into its boxes.

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <sqlite3.h>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Variant.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QString>

#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::testing {

// Runs a script of tests/fixtures on the database.
inline void applySqlScript(sqlite3 *db, const std::string &name) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();
    char *error = nullptr;
    if (script.str().empty() ||
        sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "the script is missing";
        sqlite3_free(error);
        throw core::Exception(name + ": " + message);
    }
}

// The day of tests/fixtures/report_queries.sql.
inline const core::TDateTime kFixtureDay = core::encodeDate(2025, 3, 10);

// What the filter form hands a run: its text boxes' lines, the chosen line and the three options.
struct Filters {
    double line = 10;
    std::vector<std::string> destinations = {};
    std::vector<int> lots = {};
    std::vector<int> chambers = {};
    bool withSequestration = true;
    bool signatures = false;
    bool conformsToParts = true;
};

// The same filters as the report's job takes them, on `day`.
inline reports::ReportFilters reportFilters(const Filters &f, core::TDateTime day = kFixtureDay) {
    reports::ReportFilters r;
    r.productionLine = f.line;
    r.slaughterDate = day;
    r.destinations = f.destinations;
    for (int lot : f.lots)
        r.lots.push_back(std::to_string(lot));
    for (int chamber : f.chambers)
        r.chambers.push_back(std::to_string(chamber));
    r.includeSequestrationChambers = f.withSequestration;
    r.signatures = f.signatures;
    r.conformsToParts = f.conformsToParts;
    return r;
}

// The window's own run ("Visualiza", keeping its generation) with the filters typed into its boxes
// one per line, the line chosen and the day in the date field. The window's first showing is run
// once (it opens the line list). Returns what the run showed in a message box, empty when none.
inline std::string pressRun(reports::TF_RMapeamentoCamaraResfriamentoV6 &form, const Filters &f,
                            core::TDateTime day = kFixtureDay) {
    if (!form.job().cds_LinhaProducao.active())
        form.FormShow(&form);
    const auto lines = [](const auto &items) {
        QString text;
        for (const auto &item : items) {
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, std::string>)
                text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(item);
            else
                text += (text.isEmpty() ? "" : "\n") + QString::number(item);
        }
        return text;
    };
    form.DBLookupComboBoxLinha->setKeyValue(core::Variant::fromDouble(f.line));
    form.cxDateEditDataAbate->setDate(day);
    form.edtDestinos->setPlainText(lines(f.destinations));
    form.edtLote->setPlainText(lines(f.lots));
    form.edtCamara->setPlainText(lines(f.chambers));
    form.chkIncluirCamaraSequestro->setChecked(f.withSequestration);
    form.chkExibirAssinatura->setChecked(f.signatures);
    form.chkExibirConformePara->setChecked(f.conformsToParts);
    form.setOutput(reports::TF_RMapeamentoCamaraResfriamentoV6::Output::Document);
    std::string shown;
    ui::setMessageHandler([&](const ui::Message &m) {
        if (shown.empty())
            shown = m.text.toStdString();
    });
    form.B_Visualiza->Click();
    ui::setMessageHandler({});
    return shown;
}

} // namespace r08::testing

#pragma once

// Shared by the report form's tests: hand-made days applied to a fresh enterprise database, and the
// staging of a run's filter lists as the filter form does it.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "data/ServerHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Variant.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::testing {

// Runs a script of tests/fixtures on the database.
inline void applySqlScript(sqlite3 *db, const std::string &name) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();
    char *error = nullptr;
    if (script.str().empty() || sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "the script is missing";
        sqlite3_free(error);
        throw core::Exception(name + ": " + message);
    }
}

// The day of tests/fixtures/report_queries.sql.
inline const core::TDateTime kFixtureDay = core::encodeDate(2025, 3, 10);

// What the filter form hands a run: its text boxes' lines, the chosen line and the sequestration box.
struct Filters {
    double line = 10;
    std::vector<std::string> destinations = {};
    std::vector<int> lots = {};
    std::vector<int> chambers = {};
    bool withSequestration = true;
};

// Stages the keys 3, 4 and 1 as the run does; the run's parameters, and the chamber lines in `lines`.
inline reports::ParametrosExecucao stageFilters(const Filters &f, std::vector<std::string> &lines,
                                                core::TDateTime day = kFixtureDay) {
    data::ClearInClause(3);
    for (const auto &d : f.destinations)
        data::AddInClause(3, core::Variant::fromUnicodeString(d));
    data::ClearInClause(4);
    for (int lot : f.lots)
        data::AddInClause(4, core::Variant::fromInt32(lot));
    data::ClearInClause(1);
    lines.clear();
    for (int chamber : f.chambers) {
        data::AddInClause(1, core::Variant::fromInt32(chamber));
        lines.push_back(std::to_string(chamber));
    }
    reports::ParametrosExecucao p;
    p.idLinhaProducao = f.line;
    p.dataAbate = day;
    p.filtrarProcedencia = f.destinations.empty() ? 0 : 1;
    p.filtrarLote = f.lots.empty() ? 0 : 1;
    p.filtrarTipoCamara = f.withSequestration ? 0 : 1;
    return p;
}

} // namespace r08::testing

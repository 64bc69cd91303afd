// The report form's eight dataset chains on a hand-made slaughter day (tests/fixtures/report_queries.sql,
// where every record is described). Each run stages the filter keys 3, 4 and 1 as the filter form does and
// then opens the datasets through the form's data phase; the tables below are the whole results.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "data/ServerHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/data/DataTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"

namespace r08 {
namespace {

using dataset::ClientDataSet;
using reports::ParametrosExecucao;
using reports::TF_RMapeamentoCamaraResfriamentoV6;
using Rows = std::vector<std::string>;
using Lines = std::vector<std::string>;

const core::TDateTime kOneSecond = 1.0 / 86400;
using testing::Filters;

void applyFixture(sqlite3 *db) {
    testing::applySqlScript(db, "report_queries.sql");
}

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

Lines operator+(Lines a, const Lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One database (the fixture) and one data module for a whole suite; a hidden report form per test.
class ReportQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
        session_ = std::make_unique<testing::ModuleSession>(applyFixture);
    }
    static void TearDownTestSuite() {
        session_.reset();
        app_.reset();
    }

    ReportQueries() : form(std::make_unique<TF_RMapeamentoCamaraResfriamentoV6>()) {}

    // Stages the keys as the run does, then the data phase; whether the chamber query found rows.
    bool run(const Filters &f) {
        std::vector<std::string> chamberLines;
        const ParametrosExecucao p = testing::stageFilters(f, chamberLines);
        // SYSDATE has whole seconds.
        nowFrom_ = data::GetServerDateTime() - kOneSecond;
        const bool found = form->AbrirRelatorio(p, chamberLines);
        nowTo_ = data::GetServerDateTime() + kOneSecond;
        session_->takeSent();
        return found;
    }

    // A value as the tables write it: "null", numbers in their shortest form, dates as
    // YYYY-MM-DD HH:MM:SS, and "now" for the database's current time read by the last run.
    std::string text(const dataset::Field &f) const {
        if (f.isNull())
            return "null";
        char buffer[64];
        if (f.dataType() == db::DataType::dtDateTimeStamp || f.dataType() == db::DataType::dtDateTime) {
            const core::TDateTime value = f.asDateTime();
            if (value >= nowFrom_ && value <= nowTo_)
                return "now";
            const core::DateParts p = core::decodeDateTime(value);
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                          p.minute, p.second);
            return buffer;
        }
        if (db::isNumeric(f.dataType())) {
            std::snprintf(buffer, sizeof buffer, "%.15g", f.asFloat());
            return buffer;
        }
        return f.asString();
    }

    // Every row the dataset lets through, the given columns (all when none) joined by " | ".
    Rows rowsOf(ClientDataSet &cds, Lines columns = {}) const {
        if (columns.empty())
            for (const auto &f : cds.fields())
                columns.push_back(f.fieldName());
        Rows rows;
        for (cds.first(); !cds.eof(); cds.next()) {
            std::string row;
            for (std::size_t i = 0; i < columns.size(); ++i)
                row += (i ? " | " : "") + text(cds.fieldByName(columns[i]));
            rows.push_back(row);
        }
        return rows;
    }

    // The whole result compared with `expected`. When the statement's order leaves ties, `orderedBy`
    // names the columns whose sequence it fixes (none: no order at all); the rows are then compared
    // as a set and those columns in sequence.
    void expectRows(ClientDataSet &cds, const Lines &columns, const Rows &expected,
                    std::optional<Lines> orderedBy = std::nullopt) const {
        const Rows actual = rowsOf(cds, columns);
        if (!orderedBy) {
            EXPECT_EQ(actual, expected);
            return;
        }
        EXPECT_EQ(sorted(actual), sorted(expected));
        Lines names = columns;
        if (names.empty())
            for (const auto &f : cds.fields())
                names.push_back(f.fieldName());
        auto keys = [&](const Rows &rows) {
            Rows out;
            for (const auto &row : rows) {
                Lines values;
                std::size_t from = 0;
                for (std::size_t at; (at = row.find(" | ", from)) != std::string::npos; from = at + 3)
                    values.push_back(row.substr(from, at - from));
                values.push_back(row.substr(from));
                std::string key;
                for (const auto &column : *orderedBy) {
                    const auto i = std::find(names.begin(), names.end(), column) - names.begin();
                    key += values.at(static_cast<std::size_t>(i)) + " | ";
                }
                out.push_back(key);
            }
            return out;
        };
        EXPECT_EQ(keys(actual), keys(expected));
    }

    static int markerLines(const Lines &sql, const std::string &line) {
        return static_cast<int>(std::count(sql.begin(), sql.end(), line));
    }

    static inline int argc_ = 1;
    static inline char name_[] = "r08_report_tests";
    static inline char *argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QApplication> app_;
    static inline std::unique_ptr<testing::ModuleSession> session_;

    std::unique_ptr<TF_RMapeamentoCamaraResfriamentoV6> form;
    core::TDateTime nowFrom_ = 0, nowTo_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The expected results. Long texts of chamber 3's record 6: its side A's anomaly codes cut at 40
// characters (the cut leaves "1000" of 10007) and its side B's destinations cut at 100.

const std::string kCutAnomalies = "10001,10002,10003,10004,10005,10006,1000";
const std::string kCutStatus = "CHN,ESPECIAL01,ESPECIAL02,ESPECIAL03,ESPECIAL04,ESPECIAL05,ESPECIAL06,ESPECIAL07,"
                               "ESPECIAL08,ESPECIAL";

const Lines kSummaryOrder = {"CAMARA", "CLASSIFICACAO_RASTREABILIDADE"};
const Lines kNoOrder = {};

// Line 10 with every filter off and the sequestration chambers included.
const std::string kLine10 = "Serviço de Inspeção Federal - 1111 - Unidade Centro | 10 - Linha Principal | 7 | "
                            "2025-03-10 00:00:00 | 10 | ";
const Rows kChambers = {
    kLine10 + "2025-03-10 11:40:00 | 2025-03-10 11:40:00 | 1 | 1 | 1 - Resfriamento 01 | SEM MATURAÇÃO | INSPETOR | <Todas> | 4",
    kLine10 + "2025-03-10 18:00:00 | 2025-03-10 18:00:00 | 1 | 1 | 1 - Resfriamento 01 | MATURAÇÃO | INSPETOR | <Todas> | 4",
    kLine10 + "null | now | 2 | 2 | 2 - Resfriamento 02 | SEM MATURAÇÃO | INSPETOR | <Todas> | 3",
    kLine10 + "2025-03-10 19:00:00 | 2025-03-10 19:00:00 | 3 | 3 | 3 - Resfriamento 03 | SEM MATURAÇÃO | INSPETOR | <Todas> | 4",
    kLine10 + "2025-03-10 20:00:00 | 2025-03-10 20:00:00 | 4 | 12 | 12 - Sequestro Sanitário 12 | SEM MATURAÇÃO | INSPETOR | <Todas> | 1",
};
const Rows kCarcasses = {
    "A | Carcaças Conforme | 1 | 1 | DIA-0001 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças Conforme | 1 | 1 | DIA-0001 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "A | Carcaças Conforme | 2 | 1 | DIA-0002 | 1 | UE | UE,CHN,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças não Conforme | 3 | 1 | BR-0003 | null | UE | null | 10005 | NR | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças Conforme | 2 | 1 | DIA-0002 | 1 | CHN | CHN,MI | null | null | INSPETOR | 2 | 0 | 2 | 3",
    "A | Carcaças Conforme | 5 | 2 | DIA-0005 | 0 | CHN | CHN,MI | null | null | INSPETOR | 2 | 0 | 2 | 3",
    "B | Carcaças Conforme | 5 | 2 | DIA-0005 | 0 | IND | GRAX | null | null | INSPETOR | 4 | 1 | 2 | 3",
    "A | Carcaças não Conforme | 4 | 2 | DIA-0004 | 0 | CHN | MI | 10002 | Abscesso | INSPETOR | 2 | 0 | 3 | 4",
    "B | Carcaças Conforme | 4 | 2 | DIA-0004 | 0 | CHN | MI | 10002 | Abscesso | INSPETOR | 2 | 0 | 3 | 4",
    "A | Carcaças Conforme | 6 | 2 | DIA-0006 | 0 | CHN | CHN,MI | " + kCutAnomalies + " | null | INSPETOR | 2 | 0 | 3 | 4",
    "B | Carcaças Conforme | 6 | 2 | DIA-0006 | 0 | CHN | " + kCutStatus + " | 1000 | null | INSPETOR | 2 | 0 | 3 | 4",
    "A | Carcaças não Conforme | 3 | 1 | BR-0003 | null | MI | MI | 10001 | NR | INSPETOR | 3 | 0 | 4 | 1",
    "A | Carcaças Conforme | 7 | 1 | DIA-0007 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 5 | 2",
    "B | Carcaças Conforme | 7 | 1 | DIA-0007 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 5 | 2",
};
// Record 5 (no classification result) gives chamber 2 no lot 2.
const Rows kLots = {"1 | 1", "2 | 1", "3 | 2", "4 | 1", "5 | 1"};
const Rows kSummaryC1 = {
    "1 - Resfriamento 01 | UE | UE,MI | null | 2 | 0 | 2",
    "1 - Resfriamento 01 | UE | UE,CHN,MI | null | 1 | 0 | 1",
    "1 - Resfriamento 01 | UE | null | 10005 | 0 | 1 | 1",
};
const Rows kSummaryC2 = {
    "2 - Resfriamento 02 | CHN | CHN,MI | null | 2 | 0 | 2",
    "2 - Resfriamento 02 | IND | GRAX | null | 1 | 0 | 1",
};
const Rows kSummaryC3 = {
    "3 - Resfriamento 03 | CHN | MI | 10002 | 1 | 1 | 2",
    "3 - Resfriamento 03 | CHN | CHN,MI | " + kCutAnomalies + " | 1 | 0 | 1",
    "3 - Resfriamento 03 | CHN | " + kCutStatus + " | 1000 | 1 | 0 | 1",
};
const Rows kSummaryC12 = {"12 - Sequestro Sanitário 12 | MI | MI | 10001 | 0 | 1 | 1"};
const Rows kSummary = kSummaryC1 + kSummaryC2 + kSummaryC3 + kSummaryC12;
// Only the destinations of type 'P' (not IND).
const Rows kQualificationLegend = {
    "UE | UE - União Europeia | <= 5,8 | 5.8",
    "CHN | CHN - China | <= 6 | 6",
    "MI | MI - Mercado Interno | <= 6,4 | 6.4",
};
// 1000 is the cut end of the anomaly text of record 6's side A; 10007 was cut away.
const Rows kAnomalyLegend = {
    "1000 | 1000 - pH acima do limite", "10001 | 10001 - Hematoma", "10002 | 10002 - Abscesso",
    "10003 | 10003 - Contaminação",     "10004 | 10004 - Fratura",  "10005 | 10005 - Lesão de vacina",
    "10006 | 10006 - Artrite",
};
// The cut "ESPECIAL" names no destination; rendering adds the "GRAX" row.
const Rows kConformsToLegend = {
    "UE | UE - União Europeia",
    "CHN | CHN - China",
    "MI | MI - Mercado Interno",
    "ESPECIAL01 | ESPECIAL01 - Programa Especial 01",
    "ESPECIAL02 | ESPECIAL02 - Programa Especial 02",
    "ESPECIAL03 | ESPECIAL03 - Programa Especial 03",
    "ESPECIAL04 | ESPECIAL04 - Programa Especial 04",
    "ESPECIAL05 | ESPECIAL05 - Programa Especial 05",
    "ESPECIAL06 | ESPECIAL06 - Programa Especial 06",
    "ESPECIAL07 | ESPECIAL07 - Programa Especial 07",
    "ESPECIAL08 | ESPECIAL08 - Programa Especial 08",
    "GRAX | GRAX - GRAXARIA",
};

TEST_F(ReportQueries, ADayWithEveryFilterOffFillsEveryDataset) {
    form->cds_LinhaProducao.open();
    // The session's company first, then by description; line 11 is not of process 'M', 12 is inactive
    // and company 3 is not permitted.
    expectRows(form->cds_LinhaProducao, {},
               {"13 | 1 | Linha Auxiliar | 1", "10 | 1 | Linha Principal | 1", "20 | 2 | Abate Bovino | 2"});

    ASSERT_TRUE(run({}));
    expectRows(form->cds_Relatorio, {}, kChambers);
    expectRows(form->cds_classificado, {}, kCarcasses);
    expectRows(form->cds_lotes, {}, kLots);
    expectRows(form->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(form->cds_Legenda, {}, kQualificationLegend, kNoOrder);
    expectRows(form->cds_LegendaAnomalias, {}, kAnomalyLegend);
    expectRows(form->cds_ConformePara, {}, kConformsToLegend, kNoOrder);
}

TEST_F(ReportQueries, ACompanyThatDoesNotClassifyBySide) {
    ASSERT_TRUE(run({.line = 20}));
    // Two inner rows per record: record 21's side-B address puts chamber 7 on the list although no
    // carcass row names it; record 22 has no side-B address and counts twice in chamber 6. The lot is
    // dated the day before.
    const std::string line20 = "Serviço de Inspeção Federal - 2222 - Barra do Garças-MT | 20 - Abate Bovino | 2 | "
                               "2025-03-09 00:00:00 | 20 | ";
    expectRows(form->cds_Relatorio, {},
               {line20 + "null | now | 6 | 6 | 6 - Resfriamento 06 | MATURAÇÃO | INSPETOR | <Todas> | 3",
                line20 + "2025-03-10 17:00:00 | 2025-03-10 17:00:00 | 7 | 7 | 7 - Resfriamento 07 | SEM MATURAÇÃO | "
                         "INSPETOR | <Todas> | 1"});
    // One 'AB' row per record; the anomaly recorded for side 'A' of record 21 does not count.
    expectRows(form->cds_classificado, {},
               {"AB | Carcaças Conforme | 1 | 1 | DIA-0021 | 0 | MI | MI | null | null | INSPETOR | 3 | 0 | 6 | 2",
                "AB | Carcaças não Conforme | 2 | 1 | BR-0022 | null | MI | null | 10003 | NR | INSPETOR | 3 | 0 | 6 | 2"});
    // The lots are read for the first chamber row's lot date, the day before the slaughter: none.
    expectRows(form->cds_lotes, {}, {});
    expectRows(form->cds_Resumo, {},
               {"6 - Resfriamento 06 | MI | MI | null | 1 | 0 | 1", "6 - Resfriamento 06 | MI | null | 10003 | 0 | 1 | 1"},
               kSummaryOrder);
    expectRows(form->cds_Legenda, {}, {"MI | MI - Mercado Interno | <= 6,4 | 6.4"}, kNoOrder);
    expectRows(form->cds_LegendaAnomalias, {}, {"10003 | 10003 - Contaminação"});
    expectRows(form->cds_ConformePara, {}, {"MI | MI - Mercado Interno"}, kNoOrder);
}

// ---------------------------------------------------------------------------------------------------
// The filters, one run each, on line 10. The columns compared per dataset are those the filters move.

const Lines kChamberColumns = {"CAMARA", "DATA", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"};
const Lines kCarcassColumns = {"ID_CAMARA", "SEQ_LOTE", "SEQUENCIA_ABATE", "BANDA", "CLASSIFICACAO", "TOTAL_CAMARA"};

const Rows kAllCarcassKeys = {
    "1 | 1 | 1 | A | UE | 4",  "1 | 1 | 1 | B | UE | 4",  "1 | 1 | 2 | A | UE | 4",  "1 | 1 | 3 | B | UE | 4",
    "2 | 1 | 2 | B | CHN | 3", "2 | 2 | 5 | A | CHN | 3", "2 | 2 | 5 | B | IND | 3", "3 | 2 | 4 | A | CHN | 4",
    "3 | 2 | 4 | B | CHN | 4", "3 | 2 | 6 | A | CHN | 4", "3 | 2 | 6 | B | CHN | 4", "4 | 1 | 3 | A | MI | 1",
    "5 | 1 | 7 | A | UE | 2",  "5 | 1 | 7 | B | UE | 2",
};
const Rows kChamber3Carcasses = {"3 | 2 | 4 | A | CHN | 4", "3 | 2 | 4 | B | CHN | 4", "3 | 2 | 6 | A | CHN | 4",
                                 "3 | 2 | 6 | B | CHN | 4"};

// 41 chamber codes joined by commas run past 160 characters; the cut leaves "10" of 1030.
std::vector<int> manyChambers() {
    std::vector<int> codes = {101, 103};
    for (int code = 1000; code < 1040; ++code)
        codes.push_back(code);
    return codes;
}
const std::string kCutChambers =
    "101,103,1000,1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,1013,1014,1015,1016,1017,1018,"
    "1019,1020,1021,1022,1023,1024,1025,1026,1027,1028,1029,10";

struct FilterCase {
    const char *name;
    Filters filters;
    Rows chambers, carcasses, lots, summary, qualifications, anomalies, conformsTo;
};

void PrintTo(const FilterCase &c, std::ostream *out) { *out << c.name; }

class FilteredRuns : public ReportQueries, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilteredRuns, EachDatasetKeepsWhatTheFiltersLetThrough) {
    const FilterCase &c = GetParam();
    ASSERT_TRUE(run(c.filters));
    expectRows(form->cds_Relatorio, kChamberColumns, c.chambers);
    expectRows(form->cds_classificado, kCarcassColumns, c.carcasses);
    expectRows(form->cds_lotes, {}, c.lots);
    expectRows(form->cds_Resumo, {}, c.summary, kSummaryOrder);
    expectRows(form->cds_Legenda, {"CLASSIFICACAO_RASTREABILIDADE"}, c.qualifications, kNoOrder);
    expectRows(form->cds_LegendaAnomalias, {"CODIGO"}, c.anomalies);
    expectRows(form->cds_ConformePara, {"CLASSIFICACAO_RASTREABILIDADE"}, c.conformsTo, kNoOrder);

    // The chamber list is written into every branch of the summary, or the markers stay.
    std::string list;
    for (int code : c.filters.chambers)
        list += (list.empty() ? "" : ",") + std::to_string(code);
    EXPECT_EQ(markerLines(form->Q_Resumo.sql(), "/*FILTRO_ID_CAMARAS*/"), list.empty() ? 4 : 0);
    if (!list.empty()) {
        EXPECT_EQ(markerLines(form->Q_Resumo.sql(), " AND C.CODIGO_CAMARA IN ( " + list + " ) "), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line10, FilteredRuns,
    ::testing::Values(
        // The chamber-type filter drops chamber 12 from the chamber list and the summary only.
        FilterCase{"SequestrationChambersLeftOut",
                   {.withSequestration = false},
                   {"1 - Resfriamento 01 | 2025-03-10 11:40:00 | <Todas> | 4",
                    "1 - Resfriamento 01 | 2025-03-10 18:00:00 | <Todas> | 4", "2 - Resfriamento 02 | now | <Todas> | 3",
                    "3 - Resfriamento 03 | 2025-03-10 19:00:00 | <Todas> | 4"},
                   kAllCarcassKeys,
                   kLots,
                   kSummaryC1 + kSummaryC2 + kSummaryC3,
                   {"UE", "CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"UE", "CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05",
                    "ESPECIAL06", "ESPECIAL07", "ESPECIAL08", "GRAX"}},
        // Each side is tested with its own destination: record 2's side B (chamber destination CHN) is
        // kept, its side A (UE) is not. The lot list tests the final-classification destination, so
        // chamber 2 (record 2's side B, record 5 without a result) has no lot.
        FilterCase{"OneDestination",
                   {.destinations = {"CHN"}},
                   {"2 - Resfriamento 02 | now | <Todas> | 2", "3 - Resfriamento 03 | 2025-03-10 19:00:00 | <Todas> | 4"},
                   Rows{"2 | 1 | 2 | B | CHN | 2", "2 | 2 | 5 | A | CHN | 2"} + kChamber3Carcasses,
                   {"3 | 2"},
                   Rows{"2 - Resfriamento 02 | CHN | CHN,MI | null | 2 | 0 | 2"} + kSummaryC3,
                   {"CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05", "ESPECIAL06",
                    "ESPECIAL07", "ESPECIAL08"}},
        FilterCase{"OneLot",
                   {.lots = {2}},
                   {"2 - Resfriamento 02 | now | <Todas> | 2", "3 - Resfriamento 03 | 2025-03-10 19:00:00 | <Todas> | 4"},
                   Rows{"2 | 2 | 5 | A | CHN | 2", "2 | 2 | 5 | B | IND | 2"} + kChamber3Carcasses,
                   {"3 | 2"},
                   Rows{"2 - Resfriamento 02 | CHN | CHN,MI | null | 1 | 0 | 1",
                        "2 - Resfriamento 02 | IND | GRAX | null | 1 | 0 | 1"} +
                       kSummaryC3,
                   {"CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05", "ESPECIAL06",
                    "ESPECIAL07", "ESPECIAL08", "GRAX"}},
        FilterCase{"DestinationAndLot",
                   {.destinations = {"CHN"}, .lots = {1}},
                   {"2 - Resfriamento 02 | now | <Todas> | 1"},
                   {"2 | 1 | 2 | B | CHN | 1"},
                   {},
                   {"2 - Resfriamento 02 | CHN | CHN,MI | null | 1 | 0 | 1"},
                   {"CHN"},
                   {},
                   {"CHN", "MI"}},
        // Chamber 105 is inactive. Every branch of the summary loses rows: chambers 1 (sides A, B and a
        // non-conforming B) and 3 (a non-conforming A) are not listed. The carcass and lot lists have no
        // chamber filter.
        FilterCase{"TwoChambers",
                   {.chambers = {102, 105}},
                   {"2 - Resfriamento 02 | now | 102,105 | 3"},
                   kAllCarcassKeys,
                   kLots,
                   kSummaryC2,
                   {"CHN"},
                   {},
                   {"CHN", "MI", "GRAX"}},
        FilterCase{"ChamberListCutAt160",
                   {.chambers = manyChambers()},
                   {"1 - Resfriamento 01 | 2025-03-10 11:40:00 | " + kCutChambers + " | 4",
                    "1 - Resfriamento 01 | 2025-03-10 18:00:00 | " + kCutChambers + " | 4",
                    "3 - Resfriamento 03 | 2025-03-10 19:00:00 | " + kCutChambers + " | 4"},
                   kAllCarcassKeys,
                   kLots,
                   kSummaryC1 + kSummaryC3,
                   {"UE", "CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"UE", "CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05",
                    "ESPECIAL06", "ESPECIAL07", "ESPECIAL08"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportQueries, TheChamberListOfARunIsGoneInTheNext) {
    ASSERT_TRUE(run({.chambers = {102, 105}}));
    ASSERT_EQ(rowsOf(form->cds_Resumo).size(), kSummaryC2.size());
    ASSERT_TRUE(run({}));
    EXPECT_EQ(form->Q_Resumo.sql(), form->sqlResumoOriginal);
    EXPECT_EQ(markerLines(form->Q_Resumo.sql(), "/*FILTRO_ID_CAMARAS*/"), 4);
    expectRows(form->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(form->cds_Relatorio, {}, kChambers);
}

TEST_F(ReportQueries, TheLegendsReadTheKeysAsTheyAreWhenOpened) {
    auto stage = [](int key, const std::vector<core::Variant> &values) {
        data::ClearInClause(key);
        for (const auto &v : values)
            data::AddInClause(key, v);
    };
    auto str = core::Variant::fromUnicodeString;
    auto reopenLegends = [&] {
        for (ClientDataSet *legend : {&form->cds_Legenda, &form->cds_LegendaAnomalias, &form->cds_ConformePara}) {
            legend->close();
            legend->open();
        }
    };
    // A code staged twice is listed once; IND is not of type 'P'; XX and 99 are no codes; the
    // "Conforme Para" legend takes every type and adds the rendering row for "GRAX".
    stage(5, {str("UE"), str("UE"), str("IND"), str("XX")});
    stage(6, {core::Variant::fromInt32(1000), core::Variant::fromInt32(99), core::Variant::fromInt32(1000)});
    stage(7, {str("GRAX"), str("IND"), str("XX")});
    reopenLegends();
    expectRows(form->cds_Legenda, {}, {"UE | UE - União Europeia | <= 5,8 | 5.8"}, kNoOrder);
    expectRows(form->cds_LegendaAnomalias, {}, {"1000 | 1000 - pH acima do limite"});
    expectRows(form->cds_ConformePara, {}, {"IND | IND - Industrialização", "GRAX | GRAX - GRAXARIA"}, kNoOrder);

    stage(5, {});
    stage(6, {core::Variant::fromInt32(10007)});
    stage(7, {str("MI")});
    reopenLegends();
    EXPECT_EQ(rowsOf(form->cds_Legenda), Rows{});
    expectRows(form->cds_LegendaAnomalias, {}, {"10007 | 10007 - Contaminação por pelos"});
    expectRows(form->cds_ConformePara, {}, {"MI | MI - Mercado Interno"}, kNoOrder);
}

// ---------------------------------------------------------------------------------------------------
// The chain: client dataset -> provider -> query on the module's connection.

TEST_F(ReportQueries, ReopeningRunsTheStatementAgainWithTheParametersAndKeysOfThatMoment) {
    ASSERT_TRUE(run({}));
    // Staging and parameters change nothing until the dataset is reopened.
    data::ClearInClause(4);
    data::AddInClause(4, core::Variant::fromInt32(2));
    form->Q_Classificado.paramByName("filtrarLote").setAsFloat(1);
    session_->takeSent();
    EXPECT_EQ(form->cds_classificado.recordCount(), static_cast<int>(kCarcasses.size()));

    form->cds_classificado.close();
    form->cds_classificado.open();
    EXPECT_EQ(session_->takeSentTexts(), Lines{form->Q_Classificado.sqlText()});
    expectRows(form->cds_classificado, kCarcassColumns,
               Rows{"2 | 2 | 5 | A | CHN | 2", "2 | 2 | 5 | B | IND | 2"} + kChamber3Carcasses);
}

TEST_F(ReportQueries, TheChamberFilterNarrowsWithoutRerunningAndSurvivesReopening) {
    ASSERT_TRUE(run({}));
    for (ClientDataSet *cds : {&form->cds_classificado, &form->cds_lotes}) {
        cds->setFilter("ID_CAMARA = 3");
        cds->setFiltered(true);
    }
    EXPECT_EQ(session_->takeSent().size(), 0u);
    expectRows(form->cds_classificado, kCarcassColumns, kChamber3Carcasses);
    expectRows(form->cds_lotes, {}, {"3 | 2"});

    form->cds_classificado.close();
    form->cds_classificado.open();
    form->cds_lotes.close();
    form->cds_lotes.open();
    EXPECT_EQ(session_->takeSent().size(), 2u);
    expectRows(form->cds_classificado, kCarcassColumns, kChamber3Carcasses);
    expectRows(form->cds_lotes, {}, {"3 | 2"});

    // Each chamber sets the filter afresh.
    form->cds_classificado.setFilter("ID_CAMARA = 2");
    form->cds_lotes.setFilter("ID_CAMARA = 2");
    expectRows(form->cds_classificado, kCarcassColumns,
               {"2 | 1 | 2 | B | CHN | 3", "2 | 2 | 5 | A | CHN | 3", "2 | 2 | 5 | B | IND | 3"});
    expectRows(form->cds_lotes, {}, {"2 | 1"});
    EXPECT_EQ(session_->takeSent().size(), 0u);
}

TEST_F(ReportQueries, ARunWithoutChambersLeavesTheOtherDatasetsAsTheyWere) {
    ASSERT_TRUE(run({}));
    EXPECT_FALSE(run({.line = 13}));
    EXPECT_EQ(form->cds_Relatorio.recordCount(), 0);
    expectRows(form->cds_classificado, {}, kCarcasses);
    expectRows(form->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(form->cds_ConformePara, {}, kConformsToLegend, kNoOrder);
}

TEST_F(ReportQueries, ColumnsAreReadByNameWithoutRegardToCase) {
    form->cds_LinhaProducao.open();
    ASSERT_TRUE(run({}));
    // Unquoted aliases arrive in upper case, whatever case the statement writes them in.
    auto names = [](ClientDataSet &cds) {
        Lines out;
        for (const auto &f : cds.fields())
            out.push_back(f.fieldName());
        return out;
    };
    EXPECT_EQ(names(form->cds_LinhaProducao), (Lines{"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "CAMPO_ORDEM"}));
    EXPECT_EQ(names(form->cds_Relatorio),
              (Lines{"SIF", "DESCRICAO_LINHA", "TOTAL_ABATIDO", "DATA_ABATE", "ID_LINHA_PRODUCAO",
                     "DATA_FECHAMENTO_CAMARA", "DATA", "ID_CAMARA", "NUMERO_CAMARA", "CAMARA", "DESC_MATURACAO",
                     "USUARIO", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"}));
    EXPECT_EQ(names(form->cds_lotes), (Lines{"ID_CAMARA", "LOTE"}));
    EXPECT_EQ(names(form->cds_Resumo),
              (Lines{"CAMARA", "CLASSIFICACAO_RASTREABILIDADE", "STATUS", "ANOMALIAS", "CLASSIFICADOS",
                     "DESCLASSIFICADOS", "TOTAL_CAMARA"}));
    EXPECT_EQ(&form->cds_Relatorio.fieldByName("DescricaofiltroCamara"),
              &form->cds_Relatorio.fieldByName("DESCRICAOFILTROCAMARA"));
    EXPECT_EQ(&form->cds_lotes.fieldByName("lote"), &form->cds_lotes.fieldByName("Lote"));
    EXPECT_EQ(form->cds_LinhaProducao.fieldByName("campo_ordem").asInteger(), 1);
}

struct DeliveredType {
    const char *dataset, *column;
    db::DataType type;
    int size; // text columns: the width the statement gives; 0 when not checked
};

TEST_F(ReportQueries, ColumnsArriveInTheTypesOfTheConnectionsMapping) {
    form->cds_LinhaProducao.open();
    ASSERT_TRUE(run({}));
    const std::map<std::string, ClientDataSet *> datasets = {
        {"LinhaProducao", &form->cds_LinhaProducao}, {"Relatorio", &form->cds_Relatorio},
        {"classificado", &form->cds_classificado},   {"lotes", &form->cds_lotes},
        {"Resumo", &form->cds_Resumo},               {"Legenda", &form->cds_Legenda},
        {"LegendaAnomalias", &form->cds_LegendaAnomalias}};
    using enum db::DataType;
    // Decimals without places: up to 8 digits as sized integers, wider ones stay packed; decimals
    // with places or of unknown size as doubles; dates as timestamps.
    const DeliveredType expected[] = {
        {"LinhaProducao", "ID_LINHA_PRODUCAO", dtBCD, 0},      {"LinhaProducao", "CODIGO_EMPRESA", dtInt32, 0},
        {"LinhaProducao", "CAMPO_ORDEM", dtDouble, 0},         {"Relatorio", "TOTAL_ABATIDO", dtDouble, 0},
        {"Relatorio", "DATA_ABATE", dtDateTimeStamp, 0},       {"Relatorio", "DATA", dtDateTimeStamp, 0},
        {"Relatorio", "ID_CAMARA", dtBCD, 0},                  {"Relatorio", "NUMERO_CAMARA", dtInt32, 0},
        {"Relatorio", "DESCRICAOFILTROCAMARA", dtAnsiString, 160}, {"Relatorio", "TOTAL_CAMARA", dtDouble, 0},
        {"classificado", "SEQUENCIA_ABATE", dtInt32, 0},       {"classificado", "DESCLASSIFICADO", dtSByte, 0},
        {"classificado", "GRAXARIA", dtSByte, 0},              {"classificado", "STATUS", dtAnsiString, 100},
        {"classificado", "ANOMALIAS", dtAnsiString, 40},       {"classificado", "TOTAL_CAMARA", dtDouble, 0},
        {"lotes", "LOTE", dtInt32, 0},                         {"Resumo", "CLASSIFICADOS", dtDouble, 0},
        {"Resumo", "STATUS", dtAnsiString, 100},               {"Legenda", "LIMITE_PH", dtDouble, 0},
        {"LegendaAnomalias", "CODIGO", dtInt32, 0},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(std::string(e.dataset) + "." + e.column);
        const dataset::Field &f = datasets.at(e.dataset)->fieldByName(e.column);
        EXPECT_EQ(db::dataTypeName(f.dataType()), db::dataTypeName(e.type));
        if (e.size) {
            EXPECT_EQ(f.size(), e.size);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The statement texts in the resources: head, branches joined by "union all", tail, line for line.

const std::string kSide = "DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB')";
const std::string kChamberType =
    "AND ( ((:FILTRAR_TIPO_CAMARA = 1) AND (C.TIPO_CAMARA = 'C')) OR (:FILTRAR_TIPO_CAMARA = 0) )";
const Lines kDestinationAndLotFilters = {
    "and (((:filtrarProcedencia = 1) and",
    "(da.sigla in (select caracter from talvo.clausula_in where chave = 3))) or",
    "(:filtrarProcedencia = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
};

Lines joined(const Lines &head, const std::vector<Lines> &branches, const Lines &tail) {
    Lines all = head;
    for (std::size_t i = 0; i < branches.size(); ++i)
        all = all + (i ? Lines{"union all"} : Lines{}) + branches[i];
    return all + tail;
}

// Conforming sides have no 'NR'/'NE' finding of this side before the chamber; the others have one.
Lines conformityTest(bool conforming, const std::string &side) {
    return {conforming ? "and not exists (select 1" : "and exists (select 1",
            "from talvo_pec.v_descricao_ponto_controle vp",
            ",talvo_pec.historico_anomalia hh",
            "where hh.ponto_controle = vp.PONTO_CONTROLE(+)",
            "and nvl(vp.ORDEM,0) < 7",
            "and hh.id_registro_abate = r.id_registro_abate",
            "and hh.resultado_classificacao in ('NR','NE')",
            "and hh.banda = " + side + ")"};
}

Lines chamberBranch(bool sideB) {
    return Lines{
        "SELECT",
        "'Serviço de Inspeção Federal - '|| CASE WHEN (NOT (LP.SIF IS NULL)) AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN",
        "LP.SIF||' - '||LP.LOCAL_PRODUCAO",
        "ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF",
        ",TO_CHAR(LP.ID_LINHA_PRODUCAO) || ' - ' || LP.DESCRICAO DESCRICAO_LINHA",
        ",TALVO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO(:ID_LINHA_PRODUCAO, :DATA_ABATE) TOTAL_ABATIDO",
        ",l.DATA DATA_ABATE",
        ",LP.ID_LINHA_PRODUCAO",
        ",H.DATA_FECHAMENTO_CAMARA",
        ",NVL(H.DATA_FECHAMENTO_CAMARA,SYSDATE) DATA",
        ",C.ID_CAMARA",
        ",C.NUMERO_CAMARA",
        ",C.NUMERO_CAMARA||' - '||C.DESCRICAO CAMARA",
        ",DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACAO",
        ",TRIM(USER) USUARIO",
        ", count(1) over(partition by c.id_camara) total_camara",
        ",h.id_historico_abertura_camara",
        ",NVL(SUBSTR((SELECT TO_CHAR(WM_CONCAT(NUMERO)) FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 1), 1, 160), "
        "'<Todas>') DescricaofiltroCamara",
        "FROM  TALVO_FIS.EMPRESA EMP",
        ",TALVO_PCP.LINHA_PRODUCAO LP",
        ",TALVO_PEC.ORDEM_COMPRA_GADO OC",
        ",TALVO_PEC.LOTE_ABATE L",
        ",TALVO_PEC.DESTINO_ABATE DA",
        ",TALVO_PEC.REGISTRO_ABATE R",
        ",TALVO_MAT.ENDERECO_ALMOXARIFADO E",
        ",TALVO_MAT.CAMARA C",
        ",(SELECT HH.DATA_FECHAMENTO_CAMARA",
        ",HH.MATURACAO",
        ",HH.ID_HISTORICO_ABERTURA_CAMARA",
        ",HH.ID_CAMARA",
        "FROM TALVO_PEC.HISTORICO_ABERTURA_CAMARA HH",
        "WHERE HH.DATA_ABATE = :DATA_ABATE) H",
        "WHERE EMP.CODIGO_EMPRESA         = LP.CODIGO_EMPRESA",
        "AND OC.CODIGO_EMPRESA          = LP.CODIGO_EMPRESA",
        "AND OC.ID_LINHA_PRODUCAO       = LP.ID_LINHA_PRODUCAO",
        "AND OC.ID_ORDEM_COMPRA_GADO    = L.ID_ORDEM_COMPRA_GADO",
        sideB ? "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, "
                "L.ID_DESTINO_ABATE))"
              : "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CAMARA,NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))",
        "AND L.ID_LOTE_ABATE            = R.ID_LOTE_ABATE",
        sideB ? "AND nvl(R.ID_ENDERECO_ALMOXARIFADO_B,  R.ID_ENDERECO_ALMOXARIFADO)  = E.ID_ENDERECO_ALMOXARIFADO"
              : "AND R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO",
        "AND E.ID_CAMARA                = C.ID_CAMARA",
        "AND C.ID_CAMARA                = H.ID_CAMARA(+)",
        "AND C.ATIVO = 1",
        kChamberType,
        "AND C.CODIGO_CAMARA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 1",
        "UNION ALL",
        "SELECT C2.CODIGO_CAMARA FROM TALVO_MAT.CAMARA C2 WHERE NOT EXISTS(SELECT 1 FROM TALVO.CLAUSULA_IN C WHERE "
        "C.CHAVE = 1))",
        "AND LP.ID_LINHA_PRODUCAO       = :ID_LINHA_PRODUCAO",
        "AND R.DATA_ABATE               = :DATA_ABATE",
        "AND (((:FILTRARPROCEDENCIA = 1) AND",
        "(DA.SIGLA IN (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
        "(:FILTRARPROCEDENCIA = 0))",
        "AND (((:FILTRARLOTE = 1) AND",
        "(L.SEQUENCIA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
        "(:FILTRARLOTE = 0))",
    };
}

Lines chamberStatement() {
    const Lines groupColumns = {"t.sif",       ",t.descricao_linha", ",t.total_abatido", ",t.data_abate",
                                ",t.id_linha_producao", ",t.data_fechamento_camara", ",t.data", ",t.id_camara",
                                ",t.numero_camara", ",t.camara", ",t.desc_maturacao", ",t.usuario",
                                ",t.DescricaofiltroCamara"};
    Lines tail = {")t", "group by  t.sif"};
    tail = tail + Lines(groupColumns.begin() + 1, groupColumns.end()) + Lines{"ORDER BY NUMERO_CAMARA,DATA"};
    return joined(Lines{"SELECT /*PRG# 8425*/"} + groupColumns + Lines{",count(*)  total_camara", "FROM ("},
                  {chamberBranch(false), chamberBranch(true)}, tail);
}

// A branch of the carcass list, or of the lot list, which reads the same rows but keeps the records
// by classification result instead of testing conformity and ignores the chamber destination.
Lines carcassBranch(bool lots, bool sideB, bool conforming) {
    const std::string side = sideB ? "'B'" : kSide;
    const std::string anomalies =
        lots ? ",SUBSTR(TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO(R.ID_REGISTRO_ABATE, 'CAM', 0, 1, "
             : ",SUBSTR(TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, ";
    std::string destination = "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, "
                              "L.ID_DESTINO_ABATE))";
    if (sideB)
        destination = "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CAMARA_B,NVL(R.PROCEDENCIA_CLASSFINAL_B, "
                      "L.ID_DESTINO_ABATE))";
    if (lots)
        destination = sideB ? "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE)"
                             : "AND DA.ID_DESTINO_ABATE        = NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE)";
    Lines branch = {
        sideB ? "SELECT 'B' BANDA" : "SELECT " + kSide + " BANDA",
        conforming || lots ? ",'Carcaças Conforme' TIPO" : ",'Carcaças não Conforme' TIPO",
        ",R.SEQUENCIA_ABATE",
        ",L.SEQUENCIA SEQ_LOTE",
        ",NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA",
        ",D.DESCLASSIFICADO",
        ",DA.SIGLA CLASSIFICACAO",
        ",SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA("
        "R.ID_REGISTRO_ABATE," +
            side + ")),1,100) STATUS",
        anomalies + side + "),0,40) ANOMALIAS",
        ",DECODE(R.RESULTADO_CLASSIFICACAO, 'NR', 'NR', M.DESCRICAO) MOTIVO",
        ",TRIM(USER) USUARIO",
        ",DA.ID_DESTINO_ABATE",
        ",T.GRAXARIA",
        ",E.ID_CAMARA",
        "FROM  TALVO_PCP.LINHA_PRODUCAO LP",
        ",TALVO_PEC.DIA D",
        ",TALVO_PEC.REGISTRO_ABATE R",
        ",TALVO_PEC.TIPIFICACAO_GADO T",
        ",TALVO_PEC.LOTE_ABATE L",
        ",TALVO_PEC.ORDEM_COMPRA_GADO OC",
        ",TALVO_MAT.ENDERECO_ALMOXARIFADO E",
        ",TALVO_PEC.DESTINO_ABATE DA",
        ",TALVO_PEC.MOTIVO_DESCLASSIFICACAO M",
        ",TALVO_PEC.PARAMETROS PR",
        "WHERE PR.CODIGO_EMPRESA(+)       = OC.CODIGO_EMPRESA",
    };
    if (sideB)
        branch.push_back("AND NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1");
    branch = branch + Lines{
        sideB ? "AND R.ID_TIPIFICACAO_B         = T.ID_TIPIFICACAO_GADO" : "AND R.ID_TIPIFICACAO           = T.ID_TIPIFICACAO_GADO",
        "AND R.ID_LOTE_ABATE            = L.ID_LOTE_ABATE",
        "AND R.CODIGO_EMPRESA           = LP.CODIGO_EMPRESA",
        "AND D.ID_DIA(+)                = R.ID_DIA",
        sideB ? "AND R.ID_ENDERECO_ALMOXARIFADO_B = E.ID_ENDERECO_ALMOXARIFADO"
              : "AND R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO",
        "AND L.ID_ORDEM_COMPRA_GADO     = OC.ID_ORDEM_COMPRA_GADO",
        "AND OC.ID_LINHA_PRODUCAO       = LP.ID_LINHA_PRODUCAO",
        destination,
        "AND R.MOTIVO_DESCLASSIFICACAO  = M.SIGLA(+)",
        "AND LP.ID_LINHA_PRODUCAO       = :ID_LINHA_PRODUCAO",
    };
    if (lots)
        branch.push_back(conforming ? "AND r.resultado_classificacao  = 'EX'" : "AND r.resultado_classificacao  <> 'EX'");
    else
        branch = branch + conformityTest(conforming, side);
    return branch + Lines{"AND R.DATA_ABATE               = :DATA_ABATE"} + kDestinationAndLotFilters;
}

Lines carcassStatement(bool lots) {
    const std::vector<Lines> branches = {carcassBranch(lots, false, true), carcassBranch(lots, false, false),
                                         carcassBranch(lots, true, true), carcassBranch(lots, true, false)};
    if (lots)
        return joined({"SELECT distinct ID_CAMARA, seq_lote lote", "FROM (", "/*RASTREADOS BANDA A*/"}, branches,
                      {")T", "ORDER BY T.ID_CAMARA, T.SEQ_LOTE"});
    return joined({"SELECT /*PRG# 8425*/", "T.*", ",count(1) OVER(PARTITION BY T.ID_CAMARA) TOTAL_CAMARA", "FROM (",
                   "/*RASTREADOS BANDA A*/"},
                  branches, {")T", "ORDER BY T.ID_CAMARA, T.SEQ_LOTE, T.SEQUENCIA_ABATE, T.BANDA"});
}

// A summary branch. The non-conforming ones do without the identification document and list the
// line table first.
Lines summaryBranch(bool sideB, bool conforming) {
    const std::string side = sideB ? "'B'" : kSide;
    Lines branch = {
        sideB ? "SELECT 'B' banda," : "SELECT " + kSide + " banda,",
        "C.NUMERO_CAMARA ||' - '||C.descricao camara,",
        "DA.SIGLA classificacao_rastreabilidade,",
    };
    if (sideB)
        branch = branch + (conforming ? Lines{"1 classificados,", "0 desclassificados ,"}
                                      : Lines{"0 classificados,", "1 desclassificados ,"});
    else
        branch = branch + (conforming ? Lines{"DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 1, 1) classificados,",
                                              "0 desclassificados ,"}
                                      : Lines{"0 classificados,",
                                              "DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 1, 1) desclassificados ,"});
    branch = branch + Lines{
        "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,TALVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA("
        "R.ID_REGISTRO_ABATE," +
            side + ")),1,100) STATUS,",
        "SUBSTR(TALVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, " + side +
            "),0,40) ANOMALIAS,",
        "lpad(c.numero_camara,3,0) numero_camara_ordem",
    };
    const Lines tables = {"talvo_pec.tipificacao_gado T,", "talvo_pec.lote_abate L,", "talvo_pec.destino_abate DA,",
                          "talvo_pec.ordem_compra_gado OC,", "talvo_mat.camara C,", "talvo_mat.endereco_almoxarifado E,"};
    if (conforming)
        branch = branch + Lines{"FROM talvo_pec.dia D,"} + tables +
                 Lines{"talvo_pcp.linha_producao LP,", "talvo_pec.registro_abate R,", "TALVO_PEC.PARAMETROS PR"};
    else
        branch = branch + Lines{"FROM talvo_pcp.linha_producao LP,"} + tables +
                 Lines{"talvo_pec.registro_abate R,", "TALVO_PEC.PARAMETROS PR"};
    branch.push_back("WHERE PR.CODIGO_EMPRESA(+)       = OC.CODIGO_EMPRESA");
    if (sideB)
        branch.push_back("AND NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1");
    branch = branch + Lines{
        sideB ? "AND R.id_tipificacao_b           = T.id_tipificacao_gado" : "AND R.id_tipificacao           = T.id_tipificacao_gado",
        "AND R.id_lote_abate            = L.id_lote_abate",
        "AND R.codigo_empresa           = LP.codigo_empresa",
    };
    if (conforming)
        branch.push_back("AND D.id_dia(+)                = R.id_dia");
    branch = branch + Lines{
        "AND C.id_camara                = E.Id_Camara",
        "/*FILTRO_ID_CAMARAS*/",
        "AND C.ATIVO = 1",
        kChamberType,
        sideB ? "AND R.id_endereco_almoxarifado_B = E.id_endereco_almoxarifado"
              : "AND R.id_endereco_almoxarifado = E.id_endereco_almoxarifado",
        "AND L.id_ordem_compra_gado     = OC.id_ordem_compra_gado",
        "AND OC.id_linha_producao       = LP.id_linha_producao",
        sideB ? "AND NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE))         = "
                "DA.id_destino_abate"
              : "AND NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))         = "
                "DA.id_destino_abate",
    };
    return branch + conformityTest(conforming, side) +
           Lines{"AND LP.id_linha_producao       = :id_linha_producao", "AND R.data_abate               = :data_abate"} +
           kDestinationAndLotFilters;
}

Lines summaryStatement() {
    return joined({"SELECT /*PRG# 8425*/", "camara,", "classificacao_rastreabilidade,", "status,", "anomalias,",
                   "sum(classificados) classificados,", "sum(desclassificados) desclassificados,",
                   "sum(classificados) + sum(desclassificados) total_camara", "FROM (", "/*BANDA A*/"},
                  {summaryBranch(false, true), summaryBranch(false, false), summaryBranch(true, true),
                   summaryBranch(true, false)},
                  {")", "GROUP BY numero_camara_ordem, camara,classificacao_rastreabilidade, status, anomalias",
                   "ORDER BY numero_camara_ordem, camara,classificacao_rastreabilidade"});
}

struct StatementText {
    const char *query;
    std::size_t lineCount;
    Lines lines;
};

void PrintTo(const StatementText &s, std::ostream *out) { *out << s.query; }

class StatementTexts : public ReportQueries, public ::testing::WithParamInterface<StatementText> {};

TEST_P(StatementTexts, TheResourceHoldsTheStatementLineForLine) {
    const StatementText &s = GetParam();
    const std::map<std::string, db::Query *> queries = {
        {"Q_LinhaProducao", &form->Q_LinhaProducao}, {"Q_Relatorio", &form->Q_Relatorio},
        {"Q_Classificado", &form->Q_Classificado},   {"Q_Lotes", &form->Q_Lotes},
        {"Q_Resumo", &form->Q_Resumo},               {"Q_Legenda", &form->Q_Legenda},
        {"Q_LegendaAnomallias", &form->Q_LegendaAnomallias}, {"Q_ConformePara", &form->Q_ConformePara}};
    const Lines &actual = queries.at(s.query)->sql();
    EXPECT_EQ(actual.size(), s.lineCount);
    EXPECT_EQ(s.lines.size(), s.lineCount) << "the expected text itself";
    for (std::size_t i = 0; i < std::min(actual.size(), s.lines.size()); ++i)
        EXPECT_EQ(actual[i], s.lines[i]) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, StatementTexts,
    ::testing::Values(
        StatementText{"Q_LinhaProducao",
                      13,
                      {"select /*PRG#8425*/ *", "from(", "select l.id_linha_producao,", "l.codigo_empresa,",
                       "l.descricao descricao,",
                       "decode(l.codigo_empresa, TALVO.PKG_TALVO.Get_Empresa, 1, 2) campo_ordem",
                       "from talvo_pcp.linha_producao l,", "talvo_fis.empresa e",
                       "where l.codigo_empresa = e.codigo_empresa", "AND l.Ativa=1",
                       "AND TALVO.PERMISSAO_EMPRESA( e.codigo_empresa) = 1", "AND l.tipo_processo = 'M'",
                       ")order by campo_ordem, descricao"}},
        StatementText{"Q_Relatorio", 140, chamberStatement()},
        StatementText{"Q_Classificado", 212, carcassStatement(false)},
        StatementText{"Q_Lotes", 182, carcassStatement(true)},
        StatementText{"Q_Resumo", 202, summaryStatement()},
        StatementText{"Q_Legenda",
                      11,
                      {"SELECT DISTINCT TMP.*", "FROM (", "SELECT A.SIGLA CLASSIFICACAO_RASTREABILIDADE,",
                       "A.SIGLA || ' - ' || A.DESCRICAO DESCRICAO,", "'<= ' || A.LIMITE_PH PH,", "A.LIMITE_PH",
                       "FROM TALVO_PEC.DESTINO_ABATE A",
                       "WHERE A.SIGLA IN (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE  CHAVE = 5)",
                       "AND A.TIPO_DESTINO = 'P'", "ORDER BY A.PRIORIDADE", ") TMP"}},
        StatementText{"Q_LegendaAnomallias",
                      5,
                      {"SELECT  M.CODIGO", ",M.CODIGO||' - '||M.DESCRICAO DESCRICAO",
                       "FROM TALVO_PEC.MOTIVO_DESCLASSIFICACAO M",
                       "WHERE M.CODIGO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 6)", "ORDER BY M.CODIGO"}},
        StatementText{"Q_ConformePara",
                      12,
                      {"SELECT  TMP.*", "FROM (", "SELECT DISTINCT A.SIGLA CLASSIFICACAO_RASTREABILIDADE,",
                       "A.SIGLA || ' - ' || A.DESCRICAO DESCRICAO", "FROM TALVO_PEC.DESTINO_ABATE A",
                       "WHERE A.SIGLA IN (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE  CHAVE = 7)", "union all",
                       "SELECT 'GRAX' CLASSIFICACAO_RASTREABILIDADE,", "'GRAX' || ' - ' || 'GRAXARIA' DESCRICAO",
                       "FROM DUAL", "WHERE 'GRAX' IN (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE  CHAVE = 7)",
                       ") TMP"}}),
    [](const auto &info) { return std::string(info.param.query); });

} // namespace
} // namespace r08

// The report's eight dataset chains on a hand-made slaughter day (tests/fixtures/report_queries.sql,
// where every record is described). Each run is the report job's data phase: the filter keys 3, 4 and 1
// staged, then the datasets opened; the tables below are the whole results.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "data/ServerHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/ReportJob.h"
#include "tests/data/DataTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"

namespace r08 {
namespace {

using dataset::ClientDataSet;
using reports::ReportJob;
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

// One database (the fixture) and one data module for a whole suite; a report job per test.
class ReportQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        session_ = std::make_unique<testing::ModuleSession>(applyFixture);
    }
    static void TearDownTestSuite() {
        session_.reset();
        app_.reset();
    }

    ReportQueries() : job(std::make_unique<ReportJob>()) {}

    // The data phase with these filters; whether the chamber query found rows.
    bool run(const Filters &f) {
        // SYSDATE has whole seconds.
        nowFrom_ = data::GetServerDateTime() - kOneSecond;
        const bool found = job->open(testing::reportFilters(f));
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
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                          p.hour, p.minute, p.second);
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
    static inline std::unique_ptr<QGuiApplication> app_;
    static inline std::unique_ptr<testing::ModuleSession> session_;

    std::unique_ptr<ReportJob> job;
    core::TDateTime nowFrom_ = 0, nowTo_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// The expected results. Long texts of chamber 3's record 6: its side A's anomaly codes cut at 40
// characters (the cut leaves "1000" of 10007) and its side B's destinations cut at 100.

const std::string kCutAnomalies = "10001,10002,10003,10004,10005,10006,1000";
const std::string kCutStatus =
    "CHN,ESPECIAL01,ESPECIAL02,ESPECIAL03,ESPECIAL04,ESPECIAL05,ESPECIAL06,ESPECIAL07,"
    "ESPECIAL08,ESPECIAL";

const Lines kSummaryOrder = {"CAMARA", "CLASSIFICACAO_RASTREABILIDADE"};
const Lines kNoOrder = {};

// Line 10 with every filter off and the sequestration chambers included.
const std::string kLine10 =
    "Serviço de Inspeção Federal - 1111 - Unidade Centro | 10 - Linha Principal | 7 | "
    "2025-03-10 00:00:00 | 10 | ";
const Rows kChambers = {
    kLine10 + "2025-03-10 11:40:00 | 2025-03-10 11:40:00 | 1 | 1 | 1 - Resfriamento 01 | SEM MATURAÇÃO | "
              "INSPETOR | <Todas> | 4",
    kLine10 + "2025-03-10 18:00:00 | 2025-03-10 18:00:00 | 1 | 1 | 1 - Resfriamento 01 | MATURAÇÃO | "
              "INSPETOR | <Todas> | 4",
    kLine10 + "null | now | 2 | 2 | 2 - Resfriamento 02 | SEM MATURAÇÃO | INSPETOR | <Todas> | 3",
    kLine10 + "2025-03-10 19:00:00 | 2025-03-10 19:00:00 | 3 | 3 | 3 - Resfriamento 03 | SEM MATURAÇÃO | "
              "INSPETOR | <Todas> | 4",
    kLine10 + "2025-03-10 20:00:00 | 2025-03-10 20:00:00 | 4 | 12 | 12 - Sequestro Sanitário 12 | SEM "
              "MATURAÇÃO | INSPETOR | <Todas> | 1",
};
const Rows kCarcasses = {
    "A | Carcaças Conforme | 1 | 1 | DIA-0001 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças Conforme | 1 | 1 | DIA-0001 | 0 | UE | UE,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "A | Carcaças Conforme | 2 | 1 | DIA-0002 | 1 | UE | UE,CHN,MI | null | null | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças não Conforme | 3 | 1 | BR-0003 | null | UE | null | 10005 | NR | INSPETOR | 1 | 0 | 1 | 4",
    "B | Carcaças Conforme | 2 | 1 | DIA-0002 | 1 | CHN | CHN,MI | null | null | INSPETOR | 2 | 0 | 2 | 3",
    "A | Carcaças Conforme | 5 | 2 | DIA-0005 | 0 | CHN | CHN,MI | null | null | INSPETOR | 2 | 0 | 2 | 3",
    "B | Carcaças Conforme | 5 | 2 | DIA-0005 | 0 | IND | GRAX | null | null | INSPETOR | 4 | 1 | 2 | 3",
    "A | Carcaças não Conforme | 4 | 2 | DIA-0004 | 0 | CHN | MI | 10002 | Abscesso | INSPETOR | 2 | 0 | 3 | "
    "4",
    "B | Carcaças Conforme | 4 | 2 | DIA-0004 | 0 | CHN | MI | 10002 | Abscesso | INSPETOR | 2 | 0 | 3 | 4",
    "A | Carcaças Conforme | 6 | 2 | DIA-0006 | 0 | CHN | CHN,MI | " + kCutAnomalies +
        " | null | INSPETOR | 2 | 0 | 3 | 4",
    "B | Carcaças Conforme | 6 | 2 | DIA-0006 | 0 | CHN | " + kCutStatus +
        " | 1000 | null | INSPETOR | 2 | 0 | 3 | 4",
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
    job->cds_LinhaProducao.open();
    // The session's company first, then by description; line 11 is not of process 'M', 12 is inactive
    // and company 3 is not permitted.
    expectRows(job->cds_LinhaProducao, {},
               {"13 | 1 | Linha Auxiliar | 1", "10 | 1 | Linha Principal | 1", "20 | 2 | Abate Bovino | 2"});

    ASSERT_TRUE(run({}));
    expectRows(job->cds_Relatorio, {}, kChambers);
    expectRows(job->cds_classificado, {}, kCarcasses);
    expectRows(job->cds_lotes, {}, kLots);
    expectRows(job->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(job->cds_Legenda, {}, kQualificationLegend, kNoOrder);
    expectRows(job->cds_LegendaAnomalias, {}, kAnomalyLegend);
    expectRows(job->cds_ConformePara, {}, kConformsToLegend, kNoOrder);
}

TEST_F(ReportQueries, ACompanyThatDoesNotClassifyBySide) {
    ASSERT_TRUE(run({.line = 20}));
    // Two inner rows per record: record 21's side-B address puts chamber 7 on the list although no
    // carcass row names it; record 22 has no side-B address and counts twice in chamber 6. The lot is
    // dated the day before.
    const std::string line20 =
        "Serviço de Inspeção Federal - 2222 - Barra do Garças-MT | 20 - Abate Bovino | 2 | "
        "2025-03-09 00:00:00 | 20 | ";
    expectRows(
        job->cds_Relatorio, {},
        {line20 + "null | now | 6 | 6 | 6 - Resfriamento 06 | MATURAÇÃO | INSPETOR | <Todas> | 3",
         line20 + "2025-03-10 17:00:00 | 2025-03-10 17:00:00 | 7 | 7 | 7 - Resfriamento 07 | SEM MATURAÇÃO | "
                  "INSPETOR | <Todas> | 1"});
    // One 'AB' row per record; the anomaly recorded for side 'A' of record 21 does not count.
    expectRows(
        job->cds_classificado, {},
        {"AB | Carcaças Conforme | 1 | 1 | DIA-0021 | 0 | MI | MI | null | null | INSPETOR | 3 | 0 | 6 | 2",
         "AB | Carcaças não Conforme | 2 | 1 | BR-0022 | null | MI | null | 10003 | NR | INSPETOR | 3 | 0 | "
         "6 | 2"});
    // The lots are read for the first chamber row's lot date, the day before the slaughter: none.
    expectRows(job->cds_lotes, {}, {});
    expectRows(job->cds_Resumo, {},
               {"6 - Resfriamento 06 | MI | MI | null | 1 | 0 | 1",
                "6 - Resfriamento 06 | MI | null | 10003 | 0 | 1 | 1"},
               kSummaryOrder);
    expectRows(job->cds_Legenda, {}, {"MI | MI - Mercado Interno | <= 6,4 | 6.4"}, kNoOrder);
    expectRows(job->cds_LegendaAnomalias, {}, {"10003 | 10003 - Contaminação"});
    expectRows(job->cds_ConformePara, {}, {"MI | MI - Mercado Interno"}, kNoOrder);
}

// ---------------------------------------------------------------------------------------------------
// The filters, one run each, on line 10. The columns compared per dataset are those the filters move.

const Lines kChamberColumns = {"CAMARA", "DATA", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"};
const Lines kCarcassColumns = {"ID_CAMARA", "SEQ_LOTE",      "SEQUENCIA_ABATE",
                               "BANDA",     "CLASSIFICACAO", "TOTAL_CAMARA"};

const Rows kAllCarcassKeys = {
    "1 | 1 | 1 | A | UE | 4",  "1 | 1 | 1 | B | UE | 4",  "1 | 1 | 2 | A | UE | 4",
    "1 | 1 | 3 | B | UE | 4",  "2 | 1 | 2 | B | CHN | 3", "2 | 2 | 5 | A | CHN | 3",
    "2 | 2 | 5 | B | IND | 3", "3 | 2 | 4 | A | CHN | 4", "3 | 2 | 4 | B | CHN | 4",
    "3 | 2 | 6 | A | CHN | 4", "3 | 2 | 6 | B | CHN | 4", "4 | 1 | 3 | A | MI | 1",
    "5 | 1 | 7 | A | UE | 2",  "5 | 1 | 7 | B | UE | 2",
};
const Rows kChamber3Carcasses = {"3 | 2 | 4 | A | CHN | 4", "3 | 2 | 4 | B | CHN | 4",
                                 "3 | 2 | 6 | A | CHN | 4", "3 | 2 | 6 | B | CHN | 4"};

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

void PrintTo(const FilterCase &c, std::ostream *out) {
    *out << c.name;
}

class FilteredRuns : public ReportQueries, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilteredRuns, EachDatasetKeepsWhatTheFiltersLetThrough) {
    const FilterCase &c = GetParam();
    ASSERT_TRUE(run(c.filters));
    expectRows(job->cds_Relatorio, kChamberColumns, c.chambers);
    expectRows(job->cds_classificado, kCarcassColumns, c.carcasses);
    expectRows(job->cds_lotes, {}, c.lots);
    expectRows(job->cds_Resumo, {}, c.summary, kSummaryOrder);
    expectRows(job->cds_Legenda, {"CLASSIFICACAO_RASTREABILIDADE"}, c.qualifications, kNoOrder);
    expectRows(job->cds_LegendaAnomalias, {"CODIGO"}, c.anomalies);
    expectRows(job->cds_ConformePara, {"CLASSIFICACAO_RASTREABILIDADE"}, c.conformsTo, kNoOrder);

    // The chamber list is written into every branch of the summary, or the markers stay.
    std::string list;
    for (int code : c.filters.chambers)
        list += (list.empty() ? "" : ",") + std::to_string(code);
    EXPECT_EQ(markerLines(job->Q_Resumo.sql(), "/*FILTRO_ID_CAMARAS*/"), list.empty() ? 4 : 0);
    if (!list.empty()) {
        EXPECT_EQ(markerLines(job->Q_Resumo.sql(), " AND C.CODIGO_CAMARA IN ( " + list + " ) "), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line10, FilteredRuns,
    ::testing::Values(
        // The chamber-type filter drops chamber 12 from the chamber list and the summary only.
        FilterCase{"SequestrationChambersLeftOut",
                   {.withSequestration = false},
                   {"1 - Resfriamento 01 | 2025-03-10 11:40:00 | <Todas> | 4",
                    "1 - Resfriamento 01 | 2025-03-10 18:00:00 | <Todas> | 4",
                    "2 - Resfriamento 02 | now | <Todas> | 3",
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
                   {"2 - Resfriamento 02 | now | <Todas> | 2",
                    "3 - Resfriamento 03 | 2025-03-10 19:00:00 | <Todas> | 4"},
                   Rows{"2 | 1 | 2 | B | CHN | 2", "2 | 2 | 5 | A | CHN | 2"} + kChamber3Carcasses,
                   {"3 | 2"},
                   Rows{"2 - Resfriamento 02 | CHN | CHN,MI | null | 2 | 0 | 2"} + kSummaryC3,
                   {"CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05",
                    "ESPECIAL06", "ESPECIAL07", "ESPECIAL08"}},
        FilterCase{"OneLot",
                   {.lots = {2}},
                   {"2 - Resfriamento 02 | now | <Todas> | 2",
                    "3 - Resfriamento 03 | 2025-03-10 19:00:00 | <Todas> | 4"},
                   Rows{"2 | 2 | 5 | A | CHN | 2", "2 | 2 | 5 | B | IND | 2"} + kChamber3Carcasses,
                   {"3 | 2"},
                   Rows{"2 - Resfriamento 02 | CHN | CHN,MI | null | 1 | 0 | 1",
                        "2 - Resfriamento 02 | IND | GRAX | null | 1 | 0 | 1"} +
                       kSummaryC3,
                   {"CHN"},
                   {"1000", "10001", "10002", "10003", "10004", "10005", "10006"},
                   {"CHN", "MI", "ESPECIAL01", "ESPECIAL02", "ESPECIAL03", "ESPECIAL04", "ESPECIAL05",
                    "ESPECIAL06", "ESPECIAL07", "ESPECIAL08", "GRAX"}},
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
    ASSERT_EQ(rowsOf(job->cds_Resumo).size(), kSummaryC2.size());
    ASSERT_TRUE(run({}));
    EXPECT_EQ(job->Q_Resumo.sql(), job->sqlResumoOriginal);
    EXPECT_EQ(markerLines(job->Q_Resumo.sql(), "/*FILTRO_ID_CAMARAS*/"), 4);
    expectRows(job->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(job->cds_Relatorio, {}, kChambers);
}

TEST_F(ReportQueries, TheLegendsReadTheKeysAsTheyAreWhenOpened) {
    auto stage = [](int key, const std::vector<core::Variant> &values) {
        data::ClearInClause(key);
        for (const auto &v : values)
            data::AddInClause(key, v);
    };
    auto str = core::Variant::fromUnicodeString;
    auto reopenLegends = [&] {
        for (ClientDataSet *legend :
             {&job->cds_Legenda, &job->cds_LegendaAnomalias, &job->cds_ConformePara}) {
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
    expectRows(job->cds_Legenda, {}, {"UE | UE - União Europeia | <= 5,8 | 5.8"}, kNoOrder);
    expectRows(job->cds_LegendaAnomalias, {}, {"1000 | 1000 - pH acima do limite"});
    expectRows(job->cds_ConformePara, {}, {"IND | IND - Industrialização", "GRAX | GRAX - GRAXARIA"},
               kNoOrder);

    stage(5, {});
    stage(6, {core::Variant::fromInt32(10007)});
    stage(7, {str("MI")});
    reopenLegends();
    EXPECT_EQ(rowsOf(job->cds_Legenda), Rows{});
    expectRows(job->cds_LegendaAnomalias, {}, {"10007 | 10007 - Contaminação por pelos"});
    expectRows(job->cds_ConformePara, {}, {"MI | MI - Mercado Interno"}, kNoOrder);
}

// ---------------------------------------------------------------------------------------------------
// The chain: client dataset -> provider -> query on the module's connection.

TEST_F(ReportQueries, ReopeningRunsTheStatementAgainWithTheParametersAndKeysOfThatMoment) {
    ASSERT_TRUE(run({}));
    // Staging and parameters change nothing until the dataset is reopened.
    data::ClearInClause(4);
    data::AddInClause(4, core::Variant::fromInt32(2));
    job->Q_Classificado.paramByName("filtrarLote").setAsFloat(1);
    session_->takeSent();
    EXPECT_EQ(job->cds_classificado.recordCount(), static_cast<int>(kCarcasses.size()));

    job->cds_classificado.close();
    job->cds_classificado.open();
    EXPECT_EQ(session_->takeSentTexts(), Lines{job->Q_Classificado.sqlText()});
    expectRows(job->cds_classificado, kCarcassColumns,
               Rows{"2 | 2 | 5 | A | CHN | 2", "2 | 2 | 5 | B | IND | 2"} + kChamber3Carcasses);
}

TEST_F(ReportQueries, TheChamberFilterNarrowsWithoutRerunningAndSurvivesReopening) {
    ASSERT_TRUE(run({}));
    for (ClientDataSet *cds : {&job->cds_classificado, &job->cds_lotes}) {
        cds->setFilter("ID_CAMARA = 3");
        cds->setFiltered(true);
    }
    EXPECT_EQ(session_->takeSent().size(), 0u);
    expectRows(job->cds_classificado, kCarcassColumns, kChamber3Carcasses);
    expectRows(job->cds_lotes, {}, {"3 | 2"});

    job->cds_classificado.close();
    job->cds_classificado.open();
    job->cds_lotes.close();
    job->cds_lotes.open();
    EXPECT_EQ(session_->takeSent().size(), 2u);
    expectRows(job->cds_classificado, kCarcassColumns, kChamber3Carcasses);
    expectRows(job->cds_lotes, {}, {"3 | 2"});

    // Each chamber sets the filter afresh.
    job->cds_classificado.setFilter("ID_CAMARA = 2");
    job->cds_lotes.setFilter("ID_CAMARA = 2");
    expectRows(job->cds_classificado, kCarcassColumns,
               {"2 | 1 | 2 | B | CHN | 3", "2 | 2 | 5 | A | CHN | 3", "2 | 2 | 5 | B | IND | 3"});
    expectRows(job->cds_lotes, {}, {"2 | 1"});
    EXPECT_EQ(session_->takeSent().size(), 0u);
}

TEST_F(ReportQueries, ARunWithoutChambersLeavesTheOtherDatasetsAsTheyWere) {
    ASSERT_TRUE(run({}));
    EXPECT_FALSE(run({.line = 13}));
    EXPECT_EQ(job->cds_Relatorio.recordCount(), 0);
    expectRows(job->cds_classificado, {}, kCarcasses);
    expectRows(job->cds_Resumo, {}, kSummary, kSummaryOrder);
    expectRows(job->cds_ConformePara, {}, kConformsToLegend, kNoOrder);
}

TEST_F(ReportQueries, ColumnsAreReadByNameWithoutRegardToCase) {
    job->cds_LinhaProducao.open();
    ASSERT_TRUE(run({}));
    // Unquoted aliases arrive in upper case, whatever case the statement writes them in.
    auto names = [](ClientDataSet &cds) {
        Lines out;
        for (const auto &f : cds.fields())
            out.push_back(f.fieldName());
        return out;
    };
    EXPECT_EQ(names(job->cds_LinhaProducao),
              (Lines{"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "CAMPO_ORDEM"}));
    EXPECT_EQ(names(job->cds_Relatorio),
              (Lines{"SIF", "DESCRICAO_LINHA", "TOTAL_ABATIDO", "DATA_ABATE", "ID_LINHA_PRODUCAO",
                     "DATA_FECHAMENTO_CAMARA", "DATA", "ID_CAMARA", "NUMERO_CAMARA", "CAMARA",
                     "DESC_MATURACAO", "USUARIO", "DESCRICAOFILTROCAMARA", "TOTAL_CAMARA"}));
    EXPECT_EQ(names(job->cds_lotes), (Lines{"ID_CAMARA", "LOTE"}));
    EXPECT_EQ(names(job->cds_Resumo), (Lines{"CAMARA", "CLASSIFICACAO_RASTREABILIDADE", "STATUS", "ANOMALIAS",
                                             "CLASSIFICADOS", "DESCLASSIFICADOS", "TOTAL_CAMARA"}));
    EXPECT_EQ(&job->cds_Relatorio.fieldByName("DescricaofiltroCamara"),
              &job->cds_Relatorio.fieldByName("DESCRICAOFILTROCAMARA"));
    EXPECT_EQ(&job->cds_lotes.fieldByName("lote"), &job->cds_lotes.fieldByName("Lote"));
    EXPECT_EQ(job->cds_LinhaProducao.fieldByName("campo_ordem").asInteger(), 1);
}

struct DeliveredType {
    const char *dataset, *column;
    db::DataType type;
    int size; // text columns: the width the statement gives; 0 when not checked
};

TEST_F(ReportQueries, ColumnsArriveInTheTypesOfTheConnectionsMapping) {
    job->cds_LinhaProducao.open();
    ASSERT_TRUE(run({}));
    const std::map<std::string, ClientDataSet *> datasets = {
        {"LinhaProducao", &job->cds_LinhaProducao},
        {"Relatorio", &job->cds_Relatorio},
        {"classificado", &job->cds_classificado},
        {"lotes", &job->cds_lotes},
        {"Resumo", &job->cds_Resumo},
        {"Legenda", &job->cds_Legenda},
        {"LegendaAnomalias", &job->cds_LegendaAnomalias}};
    using enum db::DataType;
    // Decimals without places: up to 8 digits as sized integers, wider ones stay packed; decimals
    // with places or of unknown size as doubles; dates as timestamps.
    const DeliveredType expected[] = {
        {"LinhaProducao", "ID_LINHA_PRODUCAO", dtBCD, 0},
        {"LinhaProducao", "CODIGO_EMPRESA", dtInt32, 0},
        {"LinhaProducao", "CAMPO_ORDEM", dtDouble, 0},
        {"Relatorio", "TOTAL_ABATIDO", dtDouble, 0},
        {"Relatorio", "DATA_ABATE", dtDateTimeStamp, 0},
        {"Relatorio", "DATA", dtDateTimeStamp, 0},
        {"Relatorio", "ID_CAMARA", dtBCD, 0},
        {"Relatorio", "NUMERO_CAMARA", dtInt32, 0},
        {"Relatorio", "DESCRICAOFILTROCAMARA", dtAnsiString, 160},
        {"Relatorio", "TOTAL_CAMARA", dtDouble, 0},
        {"classificado", "SEQUENCIA_ABATE", dtInt32, 0},
        {"classificado", "DESCLASSIFICADO", dtSByte, 0},
        {"classificado", "GRAXARIA", dtSByte, 0},
        {"classificado", "STATUS", dtAnsiString, 100},
        {"classificado", "ANOMALIAS", dtAnsiString, 40},
        {"classificado", "TOTAL_CAMARA", dtDouble, 0},
        {"lotes", "LOTE", dtInt32, 0},
        {"Resumo", "CLASSIFICADOS", dtDouble, 0},
        {"Resumo", "STATUS", dtAnsiString, 100},
        {"Legenda", "LIMITE_PH", dtDouble, 0},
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

} // namespace
} // namespace r08

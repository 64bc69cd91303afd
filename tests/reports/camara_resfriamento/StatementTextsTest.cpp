// The report's eight statements as its job loads them from its resources, line for line against the
// texts kept in tests/fixtures/sql/report_statements/ (one file per statement): a change to a statement
// of the report shows here, with the line it touched.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "reports/camara_resfriamento/ReportJob.h"
#include "tests/data/DataTestSupport.h"

namespace r08 {
namespace {

using Lines = std::vector<std::string>;

// The fixture's lines, split as the job splits its resource (a final line break ends the last line).
Lines expectedStatement(const std::string &query) {
    const std::string path = "tests/fixtures/sql/report_statements/" + query + ".sql";
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    Lines lines;
    std::istringstream stream(text.str());
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct StatementText {
    const char *query;
    std::size_t lineCount;
};

void PrintTo(const StatementText &s, std::ostream *out) {
    *out << s.query;
}

// The report's job on a session of an empty enterprise database: its statements are loaded when it
// is made.
class StatementTexts : public ::testing::TestWithParam<StatementText> {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        session_ = std::make_unique<testing::ModuleSession>();
    }
    static void TearDownTestSuite() {
        session_.reset();
        app_.reset();
    }

    static inline int argc_ = 1;
    static inline char name_[] = "r08_report_tests";
    static inline char *argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QGuiApplication> app_;
    static inline std::unique_ptr<testing::ModuleSession> session_;

    reports::ReportJob job;
};

TEST_P(StatementTexts, TheResourceHoldsTheStatementLineForLine) {
    const StatementText &s = GetParam();
    const std::map<std::string, db::Query *> queries = {{"Q_LinhaProducao", &job.Q_LinhaProducao},
                                                        {"Q_Relatorio", &job.Q_Relatorio},
                                                        {"Q_Classificado", &job.Q_Classificado},
                                                        {"Q_Lotes", &job.Q_Lotes},
                                                        {"Q_Resumo", &job.Q_Resumo},
                                                        {"Q_Legenda", &job.Q_Legenda},
                                                        {"Q_LegendaAnomallias", &job.Q_LegendaAnomallias},
                                                        {"Q_ConformePara", &job.Q_ConformePara}};
    const Lines &actual = queries.at(s.query)->sql();
    const Lines expected = expectedStatement(s.query);
    EXPECT_EQ(actual.size(), s.lineCount);
    EXPECT_EQ(expected.size(), s.lineCount) << "the expected text itself";
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, StatementTexts,
    ::testing::Values(StatementText{"Q_LinhaProducao", 13}, StatementText{"Q_Relatorio", 140},
                      StatementText{"Q_Classificado", 212}, StatementText{"Q_Lotes", 182},
                      StatementText{"Q_Resumo", 202}, StatementText{"Q_Legenda", 11},
                      StatementText{"Q_LegendaAnomallias", 5}, StatementText{"Q_ConformePara", 12}),
    [](const auto &info) { return std::string(info.param.query); });

} // namespace
} // namespace r08

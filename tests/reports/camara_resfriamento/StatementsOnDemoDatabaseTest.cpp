// Every SQL text the module sends runs on the demo database through Connection and Query, in a
// session prepared as the module prepares it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "database/DemoData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08 {
namespace {

// Drops every trailing line break, so each statement's text ends at its last character; a missing
// file gives empty text without a failure of its own.
std::string readFile(const std::string &relative) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

class StatementsOnDemoDatabase : public ::testing::Test {
protected:
    // One demo database serves the whole suite: 300 carcasses per day, the last day being 14 Dec
    // 2025, with the test account as the demo user.
    static void SetUpTestSuite() {
        db_ = new testing::TestDatabase([](sqlite3 *raw) {
            database::DemoOptions options;
            options.carcassesPerDay = 300;
            options.lastDay = core::encodeDate(2025, 12, 14);
            options.demoUser = testing::kAccounts.user;
            database::fillDemoData(raw, options);
        });
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }

    // Each test opens its own session connection on the shared database.
    StatementsOnDemoDatabase() : connection(db_->sessionConnection(1)) {}

    // The production line of company 1 with the most carcasses on the demo day.
    double busiestLine() {
        db::Query q(connection.get());
        // Ordering by the count, descending, puts the busiest line in the first row; with no rows
        // the method returns 0, which the tests reject.
        q.setSqlText(
            "select oc.id_linha_producao, count(*) n from talvo_pec.registro_abate r, "
            "talvo_pec.lote_abate l, talvo_pec.ordem_compra_gado oc "
            "where r.id_lote_abate = l.id_lote_abate and l.id_ordem_compra_gado = oc.id_ordem_compra_gado "
            "and oc.codigo_empresa = 1 and r.data_abate = '14/12/2025' "
            "group by oc.id_linha_producao order by 2 desc");
        q.open();
        return q.eof() ? 0 : q.fields().at(0).asFloat();
    }

    // Opens or executes `text` with every parameter bound as the report binds it.
    int run(const std::string &text, double line) {
        db::Query q(connection.get());
        q.setSqlText(text);
        // Parameters are bound by name, ignoring case: DATA_ABATE gets the demo day,
        // ID_LINHA_PRODUCAO the line, CHAVE 9, DADOS 1 and FILTRAR_TIPO_CAMARA 1. Every other
        // parameter gets 0.
        for (auto &p : q.params().items()) {
            const std::string name = p.name();
            if (core::equalsIgnoringCase(name, "DATA_ABATE"))
                p.setAsDateTime(core::encodeDate(2025, 12, 14));
            else if (core::equalsIgnoringCase(name, "ID_LINHA_PRODUCAO"))
                p.setAsFloat(line);
            else if (core::equalsIgnoringCase(name, "CHAVE") || core::equalsIgnoringCase(name, "Chave"))
                p.setAsInteger(9);
            else if (core::equalsIgnoringCase(name, "DADOS"))
                p.setAsFloat(1);
            else
                p.setAsFloat(core::equalsIgnoringCase(name, "FILTRAR_TIPO_CAMARA") ? 1 : 0);
        }
        // A statement counts as a query when its first word, after leading spaces, line breaks and
        // parentheses, is SELECT in all capitals or all lower case. A query is opened and its rows
        // counted; anything else is executed and returns -1.
        const auto first = text.find_first_not_of(" \n(");
        if (text.compare(first, 6, "SELECT") == 0 || text.compare(first, 6, "select") == 0) {
            q.open();
            int rows = 0;
            for (; !q.eof(); q.next())
                ++rows;
            return rows;
        }
        q.execSql();
        return -1;
    }

    static testing::TestDatabase *db_;
    std::unique_ptr<db::Connection> connection;
};

testing::TestDatabase *StatementsOnDemoDatabase::db_ = nullptr;

TEST_F(StatementsOnDemoDatabase, EveryTextOfTheModuleRuns) {
    const double line = busiestLine();
    ASSERT_GT(line, 0);
    // The report's eight statements are read from the shipped files and must run without throwing
    // on the busiest line.
    for (const char *name : {"Q_LinhaProducao", "Q_Relatorio", "Q_Classificado", "Q_Lotes", "Q_Resumo",
                             "Q_Legenda", "Q_LegendaAnomallias", "Q_ConformePara"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(run(readFile(std::string("reports/camara_resfriamento/sql/") + name + ".sql"), line));
    }
    // The statements of the session, the helpers, the pickers and the search dialogs.
    std::istringstream lines(readFile("tests/fixtures/sql/module_statements.sql"));
    std::vector<std::pair<std::string, std::string>> statements;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("-- @statement ", 0) == 0)
            statements.emplace_back(l.substr(14), "");
        else if (!statements.empty())
            statements.back().second += (statements.back().second.empty() ? "" : "\n") + l;
    }
    ASSERT_GT(statements.size(), 20u);
    for (const auto &[name, text] : statements) {
        if (name == "set_role") // its password is the placeholder of the file, not the database's
            continue;
        SCOPED_TRACE(name);
        // A core::Exception becomes a failure carrying the message under the statement's trace,
        // and the loop goes on to the next statement.
        try {
            run(text, line);
        } catch (const core::Exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Beyond merely running, the day must yield rows: at least one chamber, more than 100 classified
// carcasses out of the 300 made per day, and a summary.
TEST_F(StatementsOnDemoDatabase, TheReportFindsTheDemoDay) {
    const double line = busiestLine();
    EXPECT_GT(run(readFile("reports/camara_resfriamento/sql/Q_Relatorio.sql"), line), 0);
    EXPECT_GT(run(readFile("reports/camara_resfriamento/sql/Q_Classificado.sql"), line), 100);
    EXPECT_GT(run(readFile("reports/camara_resfriamento/sql/Q_Resumo.sql"), line), 0);
}

} // namespace
} // namespace r08

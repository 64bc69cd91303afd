// The report window on a database server that fails under a run: a statement cancelled from the
// feedback shown while it waits, and the server stopped in the middle of the data phase. Each run
// ends with one message, the window stays usable, and the next run connects again. The run waits
// on a table the administrator holds locked; what the user or the server does happens from inside
// the feedback's event processing, as a click would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "database/EnterpriseDatabase.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/StatementProgress.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/data/DataTestSupport.h"
#include "tests/platform/db/postgres/BackendPair.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::testing {
namespace {

using ::testing::StartsWith;
using Form = reports::TF_RMapeamentoCamaraResfriamentoV6;

void fixture(sqlite3 *db) {
    applySqlScript(db, "report_queries.sql");
}

class ServerFaultsForm : public BackendPairSuite<fixture> {
protected:
    void SetUp() override {
        BackendPairSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database::registerEnterpriseDriver();
        session_ = std::make_unique<ModuleSession>(fixture);
        session_->connection().setDriverId("Ora");
        session_->connection().setDatabase(pair_->serverUri());
        form_.reset(ui::createForm<Form>());
        progress_.setDelay(0);
        db::setStatementWatcher(&progress_);
    }
    void TearDown() override { db::setStatementWatcher(nullptr); }

    // The administrator holds the carcasses' classification locked: the run's chamber rows come,
    // its carcass statement waits.
    std::unique_ptr<db::postgres::PgConnection> lockMidRun() {
        auto admin =
            std::make_unique<db::postgres::PgConnection>(std::vector<std::pair<std::string, std::string>>{
                {"dbname", pair_->serverUri()}, {"user", "postgres"}});
        admin->exec("BEGIN; LOCK TABLE \"TALVO_PEC\".\"TIPIFICACAO_GADO\" IN ACCESS EXCLUSIVE MODE");
        return admin;
    }
    // Runs `act` once the run's statement is found waiting.
    void whileWaiting(std::function<void()> act) {
        QMetaObject::invokeMethod(&progress_, std::move(act), Qt::QueuedConnection);
    }

    std::unique_ptr<ModuleSession> session_;
    std::unique_ptr<Form> form_;
    ui::StatementProgress progress_;
};

TEST_F(ServerFaultsForm, ACancelledOrInterruptedRunEndsWithOneMessageAndTheNextRunConnectsAgain) {
    ASSERT_EQ(pressRun(*form_, {}), "");
    const int chambers = form_->job().cds_Relatorio.recordCount();
    ASSERT_GT(chambers, 0);

    // Cancelled from the feedback: the session stays, the next run needs no new one.
    {
        auto admin = lockMidRun();
        whileWaiting([&] {
            EXPECT_TRUE(progress_.isVisible());
            saveArtifact(progress_, "server_faults_run_waiting");
            QTest::mouseClick(progress_.B_Cancelar, Qt::LeftButton);
        });
        EXPECT_EQ(pressRun(*form_, {}), "ORA-01013: user requested cancel of current operation");
        EXPECT_FALSE(progress_.isVisible());
        EXPECT_TRUE(session_->connection().connected());
    }

    // The server stopped under the run: one line; while it is down each run says so at once.
    {
        auto admin = lockMidRun();
        whileWaiting([&] { pair_->server().stop(); });
        EXPECT_THAT(pressRun(*form_, {}),
                    StartsWith("ORA-03113: end-of-file on communication channel (the "
                               "connection to the database server was lost: terminating "
                               "connection due to administrator command)"));
    }
    EXPECT_FALSE(session_->connection().connected());
    EXPECT_THAT(pressRun(*form_, {}), StartsWith("ORA-12541: TNS:no listener ("));
    EXPECT_TRUE(form_->isEnabled());

    // Back: the next run connects, sets the session up (role, language, company) and reports.
    pair_->server().resume();
    EXPECT_EQ(pressRun(*form_, {}), "");
    EXPECT_EQ(form_->job().cds_Relatorio.recordCount(), chambers);
}

} // namespace
} // namespace r08::testing

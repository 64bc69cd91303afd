// The feedback while a statement keeps the program waiting on the server: shown once the statement
// has waited its delay, its button (or Escape) cancels the statement once, and it goes when the
// statement ends.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/StatementProgress.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::ui {
namespace {

// Runs `act` from inside the next waiting call's event processing, as a user's input would.
void whileWaiting(StatementProgress &progress, std::function<void()> act) {
    QMetaObject::invokeMethod(&progress, std::move(act), Qt::QueuedConnection);
}

TEST(StatementProgress, ShowsAfterItsDelayAndCancelsTheStatementOnce) {
    StatementProgress progress;
    int cancels = 0;
    const auto cancel = [&] { ++cancels; };

    // A statement that has only just started waiting shows nothing.
    progress.waiting(cancel);
    EXPECT_FALSE(progress.isVisible());
    progress.finished();

    progress.setDelay(0);
    whileWaiting(progress, [&] { QTest::mouseClick(progress.B_Cancelar, Qt::LeftButton); });
    progress.waiting(cancel);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.isModal());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(progress.L_Mensagem->text(), "Cancelando a consulta...");
    EXPECT_FALSE(progress.B_Cancelar->isEnabled());
    testing::saveArtifact(progress, "statement_progress_cancelling");
    // The server has been asked once; more presses ask nothing more.
    whileWaiting(progress, [&] { QTest::keyClick(&progress, Qt::Key_Escape); });
    progress.waiting(cancel);
    EXPECT_EQ(cancels, 1);
    progress.finished();
    EXPECT_FALSE(progress.isVisible());

    // The next statement starts afresh: Escape cancels it as the button does.
    whileWaiting(progress, [&] { QTest::keyClick(&progress, Qt::Key_Escape); });
    progress.waiting(cancel);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(progress.isVisible());
    progress.finished();
    EXPECT_EQ(progress.L_Mensagem->text(), "Aguardando o servidor de banco de dados...");
    EXPECT_TRUE(progress.B_Cancelar->isEnabled());
}

} // namespace
} // namespace r08::ui

// The print form base: its tool bar, and the guard that lets one report command run at a time.

#include <functional>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/TCF_Preview7.h"
#include "forms/TCF_Print_Form7.h"
#include "platform/core/Exception.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/support/CaptionColour.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::forms {
namespace {

// A report window as the report forms are: one handler for both buttons, told apart by the sender.
class ReportWindow : public TCF_Print_Form7 {
public:
    ReportWindow() {
        // Routes the Imprime button to the same override that handles Visualiza, so one handler
        // serves both buttons and only the sender tells them apart; the menu test below relies on
        // this to see "imprime" recorded for Imprime1.
        B_Imprime->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
        edtLote = new QLineEdit(this);
        edtLote->setGeometry(115, 60, 81, 21);
        // This window filters edtLote's events, so its eventFilter sees the field lose focus and
        // can record that before a run begins.
        edtLote->installEventFilter(this);
    }

    void B_VisualizaClick(QObject *Sender) override {
        // The base handler is called first, and everything recorded below happens inside the run
        // it starts.
        TCF_Print_Form7::B_VisualizaClick(Sender);
        // Records which button caused the run by comparing the sender with each button; any other
        // sender is recorded as "?".
        runs.push_back(Sender == B_Visualiza ? "visualiza" : Sender == B_Imprime ? "imprime" : "?");
        // Records, per run, whether edtLote had already lost focus when the run started.
        exitRanBeforeRun.push_back(exitRan);
        // The hook runs while a run is in progress, which lets a test click or trigger again
        // mid-run.
        if (during)
            during();
        // The flag is cleared before throwing, so only the next run fails and the one after it
        // completes normally.
        if (failNext) {
            failNext = false;
            throw core::Exception("Nenhum Mapeamento Encontrado Nesta Data! ");
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == edtLote && event->type() == QEvent::FocusOut)
            exitRan = true;
        // Passes every event on to the base filter, so adding this filter removes none of the
        // form's own event handling.
        return TCF_Print_Form7::eventFilter(watched, event);
    }

    QLineEdit *edtLote;
    // One entry per run that got past the guard, in order; the failure test still gets an entry,
    // because the push comes before the throw.
    std::vector<std::string> runs;
    std::vector<bool> exitRanBeforeRun;
    // Hook called once per run from inside the handler; tests reset it to nullptr when it should
    // fire only once.
    std::function<void()> during;
    bool failNext = false;
    bool exitRan = false;
};

// Shows a ReportWindow and waits for it to be active. recorded is declared before window, so it is
// constructed first and destroyed last, outliving the window.
struct Shown {
    Shown() : window(ui::createForm<ReportWindow>()) {
        window->show();
        window->activateWindow();
        // EXPECT rather than ASSERT, because a constructor cannot return early from the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    testing::RecordedUi recorded;
    std::unique_ptr<ReportWindow> window;
};

TEST(PrintForm, HasTheDesignsToolBar) {
    std::unique_ptr<TCF_Print_Form7> window(ui::createForm<TCF_Print_Form7>());
    EXPECT_EQ(window->windowTitle(), "Relatorio");
    EXPECT_EQ(window->size(), QSize(481, 199));
    // Both the minimize and maximize hints must be absent.
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    struct Button {
        ui::TSpeedButton *button;
        QRect geometry;
        const char *caption;
        const char *hint;
    };
    for (const Button &b :
         {Button{window->B_Visualiza, {5, 2, 65, 26}, "&Visualiza", "Exibir o relatório em vídeo"},
          Button{window->B_Imprime, {70, 2, 65, 26}, "&Imprime", "Imprimir o relatório"},
          Button{window->B_Sair, {143, 2, 65, 26}, "&Sair", "Fechar a janela"}}) {
        // Each button must sit on the tool bar with its own geometry, caption, tooltip, bold font
        // and navy text (0x80 blue is the same colour as (0, 0, 128) in the disabled test).
        EXPECT_EQ(b.button->parentWidget(), window->ToolBar1);
        EXPECT_EQ(b.button->geometry(), b.geometry);
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_TRUE(b.button->font().bold());
        EXPECT_EQ(b.button->palette().color(QPalette::ButtonText), QColor(0, 0, 0x80));
    }
    // The separator fills the gap between Imprime and Sair: Imprime ends at 70 + 65 = 135, and 135
    // + 8 = 143, where Sair starts.
    EXPECT_EQ(window->Template_Separator2->geometry(), QRect(135, 2, 8, 26));
    const QList<QAction *> items = window->Print_PopupMenu->actions();
    // ASSERT, because the indexed checks below would read past the end of a shorter list.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->shortcut(), QKeySequence("Ctrl+F4"));
    window->show();
    // The window must be exposed before the artifact is saved; otherwise the image would be taken
    // before the window is painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    testing::saveArtifact(*window, "print_form_base");
}

// A click that arrives while a run pumps messages is refused silently, for either button; the run
// in progress goes on undisturbed.
TEST(PrintForm, ASecondClickDuringARunIsIgnoredSilently) {
    Shown s;
    ReportWindow &w = *s.window;
    w.during = [&] {
        // Cleared first, so the nested clicks cannot re-enter this lambda if they did start a run.
        w.during = nullptr;
        QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
        w.Visualiza1->trigger();
        // Pumps the queued events so that any refused click has been fully delivered before the
        // flag is checked.
        QApplication::processEvents();
        // botaoClicado must still be true while the outer run is in progress.
        EXPECT_TRUE(w.botaoClicado());
    };
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    // Only the outer run is recorded: the two clicks and the menu trigger made during it left no
    // trace and showed no message.
    EXPECT_EQ(w.runs, (std::vector<std::string>{"visualiza"}));
    EXPECT_TRUE(s.recorded.messages.empty());
    // Once the run ends, the flag is released, so the next click is accepted.
    EXPECT_FALSE(w.botaoClicado());

    QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(w.runs, (std::vector<std::string>{"visualiza", "imprime"}));
}

TEST(PrintForm, AfterARunThatFailedTheNextClickRuns) {
    Shown s;
    ReportWindow &w = *s.window;
    w.failNext = true;
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    // The exception thrown by the run is shown as exactly one message, carrying its text.
    ASSERT_EQ(s.recorded.messages.size(), 1u);
    EXPECT_EQ(s.recorded.messages[0].text, "Nenhum Mapeamento Encontrado Nesta Data! ");
    // The guard is released even though the run threw.
    EXPECT_FALSE(w.botaoClicado());
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(w.runs.size(), 2u);
    // The second run succeeds and adds no new message.
    EXPECT_EQ(s.recorded.messages.size(), 1u);
}

TEST(PrintForm, TheMenuPressesTheButtonsThroughTheGuard) {
    Shown s;
    ReportWindow &w = *s.window;
    w.Visualiza1->trigger();
    w.Imprime1->trigger();
    // Menu actions reach the handler with the matching button as sender, so the runs are tagged
    // just as button clicks are.
    EXPECT_EQ(w.runs, (std::vector<std::string>{"visualiza", "imprime"}));
    w.during = [&] { w.Imprime1->trigger(); };
    w.Visualiza1->trigger();
    // Three runs, not four: the Imprime1 trigger made during the third run was refused by the same
    // guard.
    EXPECT_EQ(w.runs.size(), 3u);
}

TEST(PrintForm, TheControlBeingEditedIsLeftBeforeTheRunStarts) {
    Shown s;
    ReportWindow &w = *s.window;
    w.edtLote->setFocus();
    ASSERT_TRUE(w.edtLote->hasFocus());
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    // A single entry equal to true: edtLote had already lost focus, and its exit handling had run,
    // before the handler started.
    EXPECT_EQ(w.exitRanBeforeRun, (std::vector<bool>{true}));
}

// Enter and the other keys work after a run without a click: the control that had the focus has
// it back, whether the run ended, failed, or was refused while another ran; with none, the first.
TEST(PrintForm, TheFocusComesBackAfterARun) {
    Shown s;
    ReportWindow &w = *s.window;
    const struct {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"a run", [&] { QTest::mouseClick(w.B_Visualiza, Qt::LeftButton); }},
        {"a failed run",
         [&] {
             w.failNext = true;
             QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
         }},
        {"a short cut", [&] { w.Visualiza1->trigger(); }},
    };
    for (const auto &c : cases) {
        // Focus is set again for each case, so each case checks only its own restoring of focus.
        w.edtLote->setFocus();
        c.run();
        EXPECT_EQ(QApplication::focusWidget(), w.edtLote) << c.name;
    }
    // With no field focused before the click, nothing has focus during the run.
    w.during = [&] { EXPECT_EQ(QApplication::focusWidget(), nullptr); };
    w.edtLote->clearFocus();
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    // After the run, some widget has focus again, the form's first one, per the comment above the
    // test.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    // Three runs from the cases (the failed one included) plus this one make four.
    EXPECT_EQ(w.runs.size(), 4u);
}

// A disabled tool button draws its caption in the style's disabled colour, not in the navy it
// shows while enabled.
TEST(PrintForm, ToolButtonsLookDisabledWhenDisabled) {
    std::unique_ptr<TCF_Print_Form7> form(ui::createForm<TCF_Print_Form7>());
    TCF_Preview7 preview;
    const QColor navy(0, 0, 128);
    const struct {
        const char *name;
        ui::TSpeedButton *button;
    } cases[] = {{"Visualiza", form->B_Visualiza},
                 {"Imprime", form->B_Imprime},
                 {"Sair", form->B_Sair},
                 {"preview Imprime", preview.B_Imprime},
                 {"preview Sair", preview.B_Sair}};
    for (const auto &c : cases) {
        // Enabled first, so the check does not depend on the button's starting state.
        c.button->setEnabled(true);
        EXPECT_GT(testing::pixelsOfColour(*c.button, navy), 0) << c.name;
        c.button->setEnabled(false);
        // Once disabled, not one navy pixel may remain in the button's painting.
        EXPECT_EQ(testing::pixelsOfColour(*c.button, navy), 0) << c.name;
    }
    // Visualiza and Sair are re-enabled, so the saved image shows only Imprime disabled, as the
    // artifact name says.
    form->B_Visualiza->setEnabled(true);
    form->B_Sair->setEnabled(true);
    form->show();
    testing::saveArtifact(*form, "print_form_imprime_disabled");
}

TEST(PrintForm, ExitButtonClosesTheWindow) {
    Shown s;
    bool closed = false;
    // closed is declared on TCF_Global_Form7 and is connected here through the ReportWindow
    // pointer.
    QObject::connect(s.window.get(), &TCF_Global_Form7::closed, [&] { closed = true; });
    QTest::mouseClick(s.window->B_Sair, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(s.window->isVisible());
}

} // namespace
} // namespace r08::forms

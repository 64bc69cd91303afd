// The report window as a user works in it, on the hand-made day of tests/fixtures/report_queries.sql:
// the line and date, the text boxes and their labels, the pickers through the real multi-select
// dialog, and the run to the preview window, the printer and a PDF file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "forms/TCF_Preview7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/view/TppViewer.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/lookup/LookupTestSupport.h"
#include "tests/reports/camara_resfriamento/ReportRunSupport.h"
#include "tests/support/Subprocess.h"
#include "tests/support/WindowTestSupport.h"

namespace r08::reports {
namespace {

using testing::kFixtureDay;
using testing::whenShown;
using Form = TF_RMapeamentoCamaraResfriamentoV6;

class FilterForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session_ = std::make_unique<testing::ModuleSession>(
            [](sqlite3 *db) { testing::applySqlScript(db, "report_queries.sql"); });
        lookup::F_PesquisaGlobal7Report = new lookup::TF_PesquisaGlobal7Report();
    }
    static void TearDownTestSuite() {
        delete std::exchange(lookup::F_PesquisaGlobal7Report, nullptr);
        session_.reset();
    }

    FilterForm() : saved_(core::defaultFormatSettings()) {
        core::FormatSettings brazilian = core::FormatSettings::brazilian();
        brazilian.shortDateFormat = "dd/mm/yyyy";
        core::setDefaultFormatSettings(brazilian);
        form.reset(ui::createForm<Form>());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    ~FilterForm() override {
        form.reset();
        core::setDefaultFormatSettings(saved_);
    }

    // The line and day of the fixture, chosen as a user would leave them.
    void fixtureDay() {
        form->DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(10));
        form->cxDateEditDataAbate->setDate(kFixtureDay);
    }
    void type(QPlainTextEdit *box, const QString &text) {
        box->setFocus();
        box->setPlainText(text);
    }
    // A run from "Visualiza" keeping its generation instead of showing it.
    void run() {
        form->setOutput(Form::Output::Document);
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    }
    std::vector<std::string> staged(int key) {
        std::vector<std::string> out;
        db::Query q(&session_->connection());
        q.setSqlText("select nvl(caracter, to_char(numero)) v from talvo.clausula_in where chave = " +
                     std::to_string(key) + " order by 1");
        for (q.open(); !q.eof(); q.next())
            out.push_back(q.fieldByName("V").asString());
        return out;
    }
    std::vector<std::string> chambers() {
        std::vector<std::string> out;
        dataset::ClientDataSet &cds = form->job().cds_Relatorio;
        for (cds.first(); !cds.eof(); cds.next())
            out.push_back(cds.fieldByName("NUMERO_CAMARA").asString());
        return out;
    }
    lookup::TF_PesquisaGlobal7Report &dialog() { return *lookup::F_PesquisaGlobal7Report; }
    void tickRow(int row) {
        ui::TDBGrid *grid = dialog().cxGrid1DBTableView1;
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static inline std::unique_ptr<testing::ModuleSession> session_;
    testing::RecordedUi recorded;
    core::FormatSettings saved_;
    std::unique_ptr<Form> form;
};

TEST_F(FilterForm, ShowsItsControlsOnTheFirstLineAndTodaysDate) {
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento"));
    EXPECT_EQ(form->size(), QSize(508, 435));
    struct Place {
        QWidget *control;
        QRect geometry;
    };
    for (const Place &p :
         {Place{form->DBLookupComboBoxLinha, {115, 74, 353, 21}},
          Place{form->edtDestinos, {115, 126, 81, 72}}, Place{form->b_pesquisaDestino, {198, 126, 23, 22}},
          Place{form->txtLote, {223, 206, 50, 13}}, Place{form->btnCamara, {199, 280, 23, 23}},
          Place{form->chkIncluirCamaraSequestro, {115, 405, 158, 17}}})
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    for (QLabel *l : {form->lblDestinos, form->txtLote, form->txtCamara})
        EXPECT_EQ(l->text(), "<Todas>");
    // Captions end where the design ends them, whole.
    EXPECT_EQ(form->Label1->geometry().right(), 36 + 75 - 1);
    EXPECT_GE(form->Label1->width(), form->Label1->sizeHint().width());
    EXPECT_TRUE(form->chkExibirConformePara->isChecked());
    EXPECT_FALSE(form->chkExibirAssinatura->isChecked());

    // The current company's slaughter lines first, by description.
    EXPECT_EQ(form->DBLookupComboBoxLinha->KeyValue().toDouble(), 13);
    EXPECT_EQ(form->DBLookupComboBoxLinha->currentText(), "Linha Auxiliar");
    const core::TDateTime today = static_cast<double>(static_cast<long long>(core::now()));
    EXPECT_EQ(form->cxDateEditDataAbate->Date(), today);
    EXPECT_TRUE(form->job().ImprimiDataEmissao);
    EXPECT_EQ(form->job().considerar_carcaca_A_AB, 1);

    // Tab walks the controls in the design's order.
    form->DBLookupComboBoxLinha->setFocus();
    for (QWidget *next : std::initializer_list<QWidget *>{
             form->cxDateEditDataAbate, form->edtDestinos, form->edtLote, form->edtCamara,
             form->chkExibirConformePara, form->chkExibirAssinatura, form->chkIncluirCamaraSequestro}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    testing::saveArtifact(*form, "report_form_empty");
}

// Both company options follow the chosen line, by keyboard as well as from the drop-down list.
TEST_F(FilterForm, AnotherCompanysLineChosenByKeyboardBringsItsOptions) {
    form->DBLookupComboBoxLinha->setFocus();
    while (form->DBLookupComboBoxLinha->currentText() != "Abate Bovino" &&
           form->DBLookupComboBoxLinha->currentIndex() + 1 < form->DBLookupComboBoxLinha->count())
        QTest::keyClick(form->DBLookupComboBoxLinha, Qt::Key_Down);
    ASSERT_EQ(form->DBLookupComboBoxLinha->KeyValue().toDouble(), 20);
    EXPECT_FALSE(form->job().ImprimiDataEmissao);
    EXPECT_EQ(form->job().considerar_carcaca_A_AB, 0);
    EXPECT_EQ(form->job().cds_LinhaProducao.fieldByName("CODIGO_EMPRESA").asInteger(), 2);
}

TEST_F(FilterForm, LeavingABoxShowsItsPlaceholderOnlyWhileItIsEmpty) {
    form->edtLote->setFocus();
    QTest::keyClick(form->edtLote, Qt::Key_Tab);
    EXPECT_EQ(form->txtLote->text(), "<Todos>");
    form->edtDestinos->setFocus();
    QTest::keyClicks(form->edtDestinos, "UE");
    QTest::keyClick(form->edtDestinos, Qt::Key_Return); // Enter moves on, no line break
    EXPECT_EQ(form->edtDestinos->toPlainText(), "UE");
    EXPECT_TRUE(form->edtLote->hasFocus());
    EXPECT_EQ(form->lblDestinos->text(), "");
}

TEST_F(FilterForm, EmptyBoxesReportEveryChamberUnderAll) {
    fixtureDay();
    form->chkIncluirCamaraSequestro->setChecked(true);
    run();
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_EQ(form->job().filtrarProcedencia, 0);
    EXPECT_EQ(form->job().filtrarLote, 0);
    EXPECT_EQ(form->job().filtrarTipoCamara, 0);
    EXPECT_EQ(form->job().listaProcedenciaFiltro, "<Todas>");
    EXPECT_EQ(form->job().listaLoteFiltro, "<Todas>");
    EXPECT_EQ(chambers(), (std::vector<std::string>{"1", "1", "2", "3", "12"}));
    EXPECT_GT(form->lastDocument().pages.size(), 1u);
}

TEST_F(FilterForm, SequestrationChambersComeOnlyWhenTicked) {
    fixtureDay();
    run();
    EXPECT_EQ(form->job().filtrarTipoCamara, 1);
    EXPECT_EQ(chambers(), (std::vector<std::string>{"1", "1", "2", "3"}));
}

// A destination is staged as typed, trailing blank included, so it matches no code; the header
// shows it as typed.
TEST_F(FilterForm, ADestinationWithATrailingBlankFindsNothing) {
    fixtureDay();
    type(form->edtDestinos, "UE ");
    run();
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, "Nenhum Mapeamento Encontrado Nesta Data! ");
    EXPECT_EQ(recorded.messages[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(staged(3), (std::vector<std::string>{"UE "}));
    EXPECT_EQ(form->job().listaProcedenciaFiltro, "UE ");
    EXPECT_TRUE(form->lastDocument().pages.empty());

    type(form->edtDestinos, "UE \nCHN");
    run();
    EXPECT_EQ(form->job().listaProcedenciaFiltro, "UE , CHN");
    EXPECT_EQ(recorded.messages.size(), 1u);
}

// The lot and chamber boxes read their lines alike: a line that is no whole number stops the run
// with the conversion's message, keeping what was staged before it.
TEST_F(FilterForm, ANumberBoxLineWithABlankAfterItStopsTheRunKeepingWhatWasStagedBefore) {
    struct Box {
        QPlainTextEdit *Form::*box;
        int key;
    };
    for (const Box b : {Box{&Form::edtLote, 4}, Box{&Form::edtCamara, 1}}) {
        SCOPED_TRACE(b.key);
        recorded.messages.clear();
        fixtureDay();
        type(form.get()->*b.box, " 1\n12 \n2");
        run();
        ASSERT_EQ(recorded.messages.size(), 1u);
        EXPECT_EQ(recorded.messages[0].text, "'12 ' is not a valid integer value");
        EXPECT_EQ(recorded.messages[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(staged(b.key), (std::vector<std::string>{"1"}));
        EXPECT_FALSE(form->botaoClicado());
        (form.get()->*b.box)->clear();
    }
}

// "$65" is read as 101; the summary statement gets the number, never the typed text.
TEST_F(FilterForm, AChamberTypedInHexadecimalRunsAsItsNumber) {
    fixtureDay();
    type(form->edtCamara, "101");
    run();
    const std::vector<std::string> decimal = form->job().Q_Resumo.sql();
    const int rows = form->job().cds_Resumo.recordCount();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(std::any_of(decimal.begin(), decimal.end(), [](const std::string &line) {
        return line.find(" AND C.CODIGO_CAMARA IN ( 101 ) ") != std::string::npos;
    }));

    type(form->edtCamara, " $65");
    run();
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_EQ(form->job().Q_Resumo.sql(), decimal);
    EXPECT_EQ(form->job().cds_Resumo.recordCount(), rows);
    EXPECT_EQ(staged(1), (std::vector<std::string>{"101"}));
}

TEST_F(FilterForm, ACodeTypedTwiceIsStagedTwiceAndReportedOnce) {
    fixtureDay();
    type(form->edtLote, "1");
    run();
    const std::vector<std::string> once = chambers();
    const int rows = form->job().cds_classificado.recordCount();
    type(form->edtLote, "1\n1");
    run();
    EXPECT_EQ(staged(4), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(chambers(), once);
    EXPECT_EQ(form->job().cds_classificado.recordCount(), rows);
    EXPECT_EQ(form->job().listaLoteFiltro, "1, 1");
}

TEST_F(FilterForm, ADayWithoutChambersShowsTheMessageAndPreviewsNothing) {
    form->DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(10));
    form->cxDateEditDataAbate->setDate(core::encodeDate(2020, 1, 1));
    form->setOutput(Form::Output::Screen);
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        if (forms::CF_Preview7) {
            previewed = true;
            forms::CF_Preview7->close();
        }
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(previewed);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, "Nenhum Mapeamento Encontrado Nesta Data! ");
}

// A typed day that does not exist is named and undone, both when a picker reads it (its button
// takes no focus) and when the run takes the focus away; the run reports the day shown.
TEST_F(FilterForm, ADayThatDoesNotExistIsRefusedWithItsName) {
    fixtureDay();
    ui::TDateEdit *day = form->cxDateEditDataAbate;
    day->setFocus();
    day->selectAll();
    QTest::keyClicks(day, "31022025");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = dialog().isVisible();
        dialog().reject();
    });
    QTest::mouseClick(form->btnCamara, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, "'31/02/2025' is not a valid date");
    EXPECT_EQ(day->Date(), kFixtureDay);

    day->selectAll();
    QTest::keyClicks(day, "31022025");
    run();
    ASSERT_EQ(recorded.messages.size(), 2u);
    EXPECT_EQ(recorded.messages[1].text, "'31/02/2025' is not a valid date");
    EXPECT_EQ(day->Date(), kFixtureDay);
    EXPECT_FALSE(chambers().empty());
}

// After a run the keyboard works at once: the box the user left has the focus back, and Enter
// moves on from it.
TEST_F(FilterForm, AfterARunTheFocusIsBackAndEnterMovesOn) {
    fixtureDay();
    type(form->edtCamara, "101");
    run();
    ASSERT_FALSE(form->lastDocument().pages.empty());
    ASSERT_EQ(QApplication::focusWidget(), form->edtCamara);
    QTest::keyClick(form->edtCamara, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), form->edtCamara);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

// "Imprime" asks the printer first: while the dialog shows nothing has been generated, and a cancel
// generates nothing at all.
TEST_F(FilterForm, ThePrintDialogComesBeforeTheGenerationAndACancelCostsNone) {
    fixtureDay();
    int generations = 0;
    form->job().ppRel->setHandler("ppRelBeforePrint", [&](const report::EventSender &) { ++generations; });
    int generationsAtTheDialog = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            generationsAtTheDialog = generations;
            dialog->reject();
        }
    });
    watch.start(0);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(generationsAtTheDialog, 0);
    EXPECT_EQ(generations, 0);
    EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(FilterForm, TheLotPickerWantsADateFirst) {
    form->cxDateEditDataAbate->clear();
    QTest::mouseClick(form->btnLote, Qt::LeftButton);
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text,
              QString::fromUtf8("Atenção! Informe a Data do Abate antes de informar o Lote. "));
    EXPECT_EQ(recorded.messages[0].icon, ui::MessageIcon::Warning);
}

// The pickers send the statements of the report, with the chosen line's company and the date.
TEST_F(FilterForm, ThePickersSendTheirStatementsAndACancelLeavesTheBoxAsItWas) {
    form->DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(10));
    form->cxDateEditDataAbate->setDate(core::encodeDate(2025, 12, 14));
    struct Picker {
        ui::TSpeedButton *button;
        QPlainTextEdit *box;
        const char *statement;
        int key;
    };
    for (const Picker &p : {Picker{form->b_pesquisaDestino, form->edtDestinos, "picker_destino", 3},
                            Picker{form->btnCamara, form->edtCamara, "picker_camara", 1},
                            Picker{form->btnLote, form->edtLote, "picker_lote", 4}}) {
        type(p.box, "7");
        std::string sent;
        whenShown(&dialog(), [&] {
            sent = dialog().query.sql().at(1);
            QTest::mouseClick(dialog().B_Cancela, Qt::LeftButton);
        });
        QTest::mouseClick(p.button, Qt::LeftButton);
        EXPECT_EQ(sent, testing::moduleStatement(p.statement)) << p.statement;
        EXPECT_EQ(p.box->toPlainText(), "7");
        EXPECT_EQ(staged(p.key), (std::vector<std::string>{"7"})) << p.statement;
    }
    form->chkIncluirCamaraSequestro->setChecked(true);
    std::string sent;
    whenShown(&dialog(), [&] {
        sent = dialog().query.sql().at(1);
        QTest::mouseClick(dialog().B_Cancela, Qt::LeftButton);
    });
    QTest::keyClick(form->edtCamara, Qt::Key_F3);
    EXPECT_EQ(sent, testing::moduleStatement("picker_camara_com_sequestro"));
    EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(FilterForm, APickerAppendsTheTickedValuesInStatementOrder) {
    fixtureDay();
    type(form->edtDestinos, "UE");
    whenShown(&dialog(), [&] {
        // UE is in the box already, so CHN and MI are offered; ticked in reverse order.
        ASSERT_EQ(dialog().cxGrid1DBTableView1->model()->rowCount(), 2);
        tickRow(1);
        tickRow(0);
        testing::saveArtifact(dialog(), "report_destination_picker");
        QTest::mouseClick(dialog().B_OK, Qt::LeftButton);
    });
    QTest::keyClick(form->edtDestinos, Qt::Key_F3);
    EXPECT_EQ(form->edtDestinos->toPlainText(), "UE\nCHN\nMI");
    EXPECT_EQ(form->focusWidget(), form->edtDestinos);
    EXPECT_EQ(form->lblDestinos->text(), "");
}

// The preview takes input while its pages come: the report window's own buttons, pressed then, are
// refused (the run in progress owns the day's data), and closing the report window closes the preview,
// which stops at the page it has.
TEST_F(FilterForm, ClosingTheFormWhileThePreviewGeneratesStopsItAtThePageItHas) {
    fixtureDay();
    run();
    const std::size_t whole = form->lastDocument().pages.size();
    ASSERT_GT(whole, 1u);
    const std::vector<std::string> before = chambers();

    form->setOutput(Form::Output::Screen);
    bool generatingThen = false;
    int pages = -1;
    // The showing generates: the call runs at the first page's hand-over.
    QTimer::singleShot(0, [&] {
        forms::TCF_Preview7 *preview = forms::CF_Preview7;
        ASSERT_NE(preview, nullptr);
        report::TppViewer *viewer = preview->ppViewer1;
        generatingThen = viewer->generating();
        QObject::connect(viewer, &report::TppViewer::generationFinished, viewer,
                         [&, viewer] { pages = viewer->pageCount(); });
        form->B_Visualiza->Click();
        form->B_Imprime->Click();
        form->close();
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(generatingThen);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(forms::CF_Preview7, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(chambers(), before);
    EXPECT_TRUE(recorded.messages.empty());
}

// The whole road: typed and picked filters, a run to the preview window, to the printer and to PDF.
TEST_F(FilterForm, FromTheFiltersToThePreviewThePrinterAndAPdf) {
    fixtureDay();
    type(form->edtCamara, "101");
    whenShown(&dialog(), [&] {
        tickRow(0); // 103: of the others only it has an opening record that day (112 is sequestration)
        QTest::mouseClick(dialog().B_OK, Qt::LeftButton);
    });
    QTest::mouseClick(form->btnCamara, Qt::LeftButton);
    ASSERT_EQ(form->edtCamara->toPlainText(), "101\n103");
    form->chkExibirAssinatura->setChecked(true);
    testing::saveArtifact(*form, "report_form_filled");

    // Preview: a second press while it is open is ignored; the window goes when it closes. The
    // window takes input while its pages come, so it is looked at once its generation has finished.
    int pages = 0;
    QTimer::singleShot(0, [&] {
        forms::TCF_Preview7 *preview = forms::CF_Preview7;
        ASSERT_NE(preview, nullptr);
        preview->resize(1024, 700);
        QObject::connect(
            preview->ppViewer1, &report::TppViewer::generationFinished, preview,
            [&, preview] {
                pages = preview->ppViewer1->pageCount();
                testing::saveArtifact(*preview, "report_preview");
                form->B_Imprime->Click();
                QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
            },
            Qt::QueuedConnection); // after the generation has returned
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(forms::CF_Preview7, nullptr);
    EXPECT_GT(pages, 1);
    // The preview's generation went with the preview window: the form keeps no copy of it.
    EXPECT_TRUE(form->lastDocument().pages.empty());
    EXPECT_EQ(chambers(), (std::vector<std::string>{"1", "1", "3"}));
    EXPECT_TRUE(recorded.messages.empty());

    // The printer, here a PDF printer without its dialog.
    std::filesystem::create_directories(R08_ARTIFACTS_DIR);
    const std::string printed = std::string(R08_ARTIFACTS_DIR) + "/r08_form_printed.pdf";
    std::filesystem::remove(printed);
    form->printerDevice().setShowDialog(false);
    form->printerDevice().printer().setOutputFormat(QPrinter::PdfFormat);
    form->printerDevice().printer().setOutputFileName(QString::fromStdString(printed));
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(form->job().ppRel->settings().deviceType, "Printer");

    const std::string pdf = std::string(R08_ARTIFACTS_DIR) + "/r08_form_run.pdf";
    form->setPdfFile(QString::fromStdString(pdf));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(recorded.messages.empty());
    for (const std::string &file : {printed, pdf}) {
        const testing::Outcome text = testing::runCommand("pdftotext -layout " + file + " -");
        ASSERT_EQ(text.status, 0) << file;
        EXPECT_NE(text.output.find("Resfriamento 01"), std::string::npos) << file;
        EXPECT_NE(text.output.find("Resfriamento 03"), std::string::npos) << file;
        EXPECT_EQ(text.output.find("Resfriamento 02"), std::string::npos) << file;
    }
}

} // namespace
} // namespace r08::reports

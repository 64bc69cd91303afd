/*
 * Builds the filter window's controls from the generated design, ties them to the form's
 * ReportJob, and routes focus and key events of the three text boxes to their handlers. The
 * constructor runs criarControles once: it copies the design's widgets into the public pointers,
 * widens captions that no longer fit, styles the value labels and search buttons, binds the line
 * list to the job's line data source and hooks the handlers. Each FormShow sets the date, reopens
 * the lines, selects the first one, keeps the summary statement as designed and reads the company
 * options. Leaving a box shows a placeholder in its companion label when the box holds only
 * blanks, and F3 in a box opens its picker.
 */
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "platform/core/DateTime.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::reports {

TF_RMapeamentoCamaraResfriamentoV6::TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent)
    : TCF_Print_Form7(parent), ui_(new Ui::TF_RMapeamentoCamaraResfriamentoV6) {
    // Until this returns the control pointers are null, so eventFilter matches no box and hands
    // every event to the base window.
    criarControles();
}

TF_RMapeamentoCamaraResfriamentoV6::~TF_RMapeamentoCamaraResfriamentoV6() {
    // ui_ is owned by the form; the widgets it set up belong to the form as their parent.
    delete ui_;
}

void TF_RMapeamentoCamaraResfriamentoV6::criarControles() {
    // setupUi must come first, since the widgets copied below exist only after it.
    ui_->setupUi(this);
    setObjectName("F_RMapeamentoCamaraResfriamentoV6");
    setClientSize(508, 435);
    Label1 = ui_->Label1;
    Label2 = ui_->Label2;
    lblDestino = ui_->lblDestino;
    lblDestinos = ui_->lblDestinos;
    lblLote = ui_->lblLote;
    txtLote = ui_->txtLote;
    lblCamara = ui_->lblCamara;
    txtCamara = ui_->txtCamara;
    DBLookupComboBoxLinha = ui_->DBLookupComboBoxLinha;
    cxDateEditDataAbate = ui_->cxDateEditDataAbate;
    edtDestinos = ui_->edtDestinos;
    edtLote = ui_->edtLote;
    edtCamara = ui_->edtCamara;
    b_pesquisaDestino = ui_->b_pesquisaDestino;
    btnLote = ui_->btnLote;
    btnCamara = ui_->btnCamara;
    chkExibirConformePara = ui_->chkExibirConformePara;
    chkExibirAssinatura = ui_->chkExibirAssinatura;
    chkIncluirCamaraSequestro = ui_->chkIncluirCamaraSequestro;

    // Liberation Sans runs a little wider than the design's face: a right-aligned caption that no
    // longer fits grows to the left, keeping its right edge by the control it names.
    for (QLabel *caption : {Label1, Label2, lblDestino, lblLote, lblCamara}) {
        // Example: a caption at x 100 with width 60 has right() 159; a size hint of 72 moves it to
        // x 88 with width 72, so its right edge stays at 159.
        const int needed = caption->sizeHint().width();
        if (needed > caption->width()) {
            const QRect g = caption->geometry();
            caption->setGeometry(g.right() + 1 - needed, g.top(), needed, g.height());
        }
    }
    // "Habilitação" is the one label painted on its own background.
    lblDestino->setAutoFillBackground(true);
    // One palette, copied from lblDestinos, is set on all three value labels, so they keep its
    // other colors and change only the text color.
    QPalette navy = lblDestinos->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    for (QLabel *value : {lblDestinos, txtLote, txtCamara}) {
        value->setFont(ui::designFont("MS Sans Serif", 11, true));
        value->setPalette(navy);
    }
    // One icon is loaded once and set on all three search buttons.
    const QIcon search(QStringLiteral(":/reports/camara_resfriamento/glyphs/pesquisa.png"));
    for (ui::TSpeedButton *b : {b_pesquisaDestino, btnLote, btnCamara}) {
        b->setIcon(search);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    // The list keys on ID_LINHA_PRODUCAO and shows DESCRICAO from the job's line chain, which
    // FormShow reopens on each show.
    DBLookupComboBoxLinha->setListSource(&job_.ds_LinhaProducao, "ID_LINHA_PRODUCAO", "DESCRICAO");
    DBLookupComboBoxLinha->OnCloseUp = [this](QObject *sender) { DBLookupComboBoxLinhaCloseUp(sender); };
    // Both company options follow the chosen line, however it was chosen.
    connect(DBLookupComboBoxLinha, &ui::TDBLookupComboBox::keyValueChanged, this,
            [this] { ui::runHandler(this, [this] { job_.LerParametrosEmpresa(true); }); });
    // F3 reaches the same pickers as these buttons: the destinations box goes through the button's
    // Click, while the lot and chamber boxes call the click handlers directly, with the box as
    // sender.
    b_pesquisaDestino->OnClick = [this](QObject *sender) { b_pesquisaDestinoClick(sender); };
    btnLote->OnClick = [this](QObject *sender) { btnLoteClick(sender); };
    btnCamara->OnClick = [this](QObject *sender) { btnCamaraClick(sender); };
    // One handler serves both report buttons and tells them apart by the sender.
    B_Imprime->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    // The filter lets eventFilter see each box's FocusOut and KeyPress before the box does.
    for (QPlainTextEdit *box : {edtDestinos, edtLote, edtCamara})
        box->installEventFilter(this);
}

// Matches the watched object against the three boxes. FocusOut runs that box's exit handler, and
// KeyPress runs its key handler with the key code. Only F3 is consumed; any other event goes on to
// the base filter.
bool TF_RMapeamentoCamaraResfriamentoV6::eventFilter(QObject *watched, QEvent *event) {
    struct Box {
        QPlainTextEdit *box;
        void (TF_RMapeamentoCamaraResfriamentoV6::*exit)(QObject *);
        void (TF_RMapeamentoCamaraResfriamentoV6::*keyDown)(QObject *, int);
    };
    for (const Box &b : {Box{edtDestinos, &TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtDestinosKeyDown},
                         Box{edtLote, &TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtLoteKeyDown},
                         Box{edtCamara, &TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit,
                             &TF_RMapeamentoCamaraResfriamentoV6::edtCamaraKeyDown}}) {
        if (watched != b.box)
            continue;
        if (event->type() == QEvent::FocusOut) {
            ui::runHandler(this, [&] { (this->*b.exit)(b.box); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            ui::runHandler(this, [&] { (this->*b.keyDown)(b.box, key); });
            // F3 starts the box's picker and goes no further; other keys reach the box.
            if (key == Qt::Key_F3)
                return true;
        }
    }
    // Events for any other object, and every event not consumed above, go on to the base window's
    // filter.
    return TCF_Print_Form7::eventFilter(watched, event);
}

void TF_RMapeamentoCamaraResfriamentoV6::FormShow(QObject *Sender) {
    TCF_Print_Form7::FormShow(Sender);
    // Casting through long long drops the fractional part of the current time before it becomes
    // the date shown.
    cxDateEditDataAbate->setDate(static_cast<double>(static_cast<long long>(core::now())));
    job_.openLines();
    dataset::ClientDataSet &linhas = job_.cds_LinhaProducao;
    // With no lines the key is 0, so LerParametrosEmpresa reads company 0 and finds no parameters.
    if (linhas.recordCount() > 0) {
        linhas.first();
        DBLookupComboBoxLinha->setKeyValue(linhas.fieldByName("ID_LINHA_PRODUCAO").value());
    } else {
        DBLookupComboBoxLinha->setKeyValue(core::Variant::fromInt32(0));
    }
    // The summary text is kept before any run puts a chamber list into its markers, because
    // AbrirRelatorio restores it from this copy.
    job_.sqlResumoOriginal = job_.Q_Resumo.sql();
    // This is read after the key is set, so the options belong to the line just selected.
    job_.LerParametrosEmpresa(true);
}

void TF_RMapeamentoCamaraResfriamentoV6::DBLookupComboBoxLinhaCloseUp(QObject *) {
    job_.LerParametrosEmpresa(true);
}

namespace {

// A box holding only blanks and line breaks, such as "\n  \n", trims to empty and shows the
// placeholder; otherwise the label is cleared.
void mostrarMarcador(QLabel *label, const QPlainTextEdit *box, const char *placeholder) {
    label->setText(box->toPlainText().trimmed().isEmpty() ? QString::fromUtf8(placeholder) : QString());
}

} // namespace

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit(QObject *) {
    mostrarMarcador(lblDestinos, edtDestinos, "<Todas>");
}
void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit(QObject *) {
    mostrarMarcador(txtCamara, edtCamara, "<Todas>");
}
void TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit(QObject *) {
    // The lot box's placeholder differs from the other two boxes' placeholders.
    mostrarMarcador(txtLote, edtLote, "<Todos>");
}

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosKeyDown(QObject *, int Key) {
    if (Key == Qt::Key_F3)
        b_pesquisaDestino->Click();
}
void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraKeyDown(QObject *Sender, int Key) {
    if (Key == Qt::Key_F3)
        btnCamaraClick(Sender);
}
void TF_RMapeamentoCamaraResfriamentoV6::edtLoteKeyDown(QObject *Sender, int Key) {
    if (Key == Qt::Key_F3)
        btnLoteClick(Sender);
}

// The lines are left untrimmed: destinations are staged exactly as typed, and lots and chambers
// are trimmed later when they are read as numbers.
std::vector<std::string> TF_RMapeamentoCamaraResfriamentoV6::linhas(const QPlainTextEdit *box) {
    return nonBlankLines(box->toPlainText().toStdString());
}

} // namespace r08::reports

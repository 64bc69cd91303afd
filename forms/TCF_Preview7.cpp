#include "forms/TCF_Preview7.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>

#include "forms/TNumEdit.h"
#include "platform/core/IntConvert.h"
#include "platform/report/layout/Report.h"
#include "platform/report/view/TppSidePane.h"
#include "platform/report/view/TppViewer.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/TSpeedButton.h"
#include "ui_TCF_Preview7.h"

static void initPreviewResources() {
    Q_INIT_RESOURCE(forms_preview);
}

namespace r08::forms {

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kPageKeyIncrements = 10;  // Page Up and Page Down scroll by this many line increments
constexpr int kLineEditInnerMargin = 2; // an edit box's own space between its frame and its text

void setTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QIcon glyph(const char *name) {
    return QIcon(QStringLiteral(":/forms/glyphs/%1.png").arg(QLatin1String(name)));
}

// The picture of a tool-bar button and its disabled form, drawn from it.
void setToolGlyphs(ui::TSpeedButton *button, const char *name) {
    const QIcon normal = glyph(name);
    button->setGlyphs(normal, QIcon(normal.pixmap(QSize(24, 24), QIcon::Disabled)));
    button->setIconSize(QSize(24, 24));
}

// As many digits as the box shows whole: the page field refuses a further one rather than scroll.
int digitsThatFit(const QLineEdit &edit) {
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const QMargins margins = edit.textMargins();
    const int room = edit.width() - 2 * frame - 2 * kLineEditInnerMargin - margins.left() - margins.right();
    return std::max(1, room / edit.fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void setPageGlyph(ui::TSpeedButton *button, const char *name) {
    button->setIcon(glyph(name));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TCF_Preview7>()) {
    initPreviewResources();
    ui_->setupUi(this);
    ToolBar1 = ui_->ToolBar1;
    B_Sair = ui_->B_Sair;
    B_Imprime = ui_->B_Imprime;
    SpeedButton3 = ui_->SpeedButton3;
    SpeedButton4 = ui_->SpeedButton4;
    SpeedButton5 = ui_->SpeedButton5;
    SpeedButton6 = ui_->SpeedButton6;
    NumEdit1 = ui_->NumEdit1;
    AdrockComboBox1 = ui_->AdrockComboBox1;
    ppViewer1 = ui_->ppViewer1;
    L_Status = ui_->L_Status;
    setUpSidePane();
    setUpLooks();
    setUpMenu();
    bindHandlers();
}

TCF_Preview7::~TCF_Preview7() = default;

// ---- Outline, thumbnails and text search ----
// The pane takes the viewer's place on the left of a splitter; the page keeps every other pixel.
void TCF_Preview7::setUpSidePane() {
    constexpr int kPaneWidth = 210;
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName("SidePaneSplitter");
    delete layout()->replaceWidget(ppViewer1, split); // the viewer's old layout item is ours to free
    SidePane = new report::TppSidePane(*ppViewer1, split);
    SidePane->setObjectName("SidePane");
    split->addWidget(SidePane);
    split->addWidget(ppViewer1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    split->setSizes({kPaneWidth, width() - kPaneWidth});
}

void TCF_Preview7::setUpLooks() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::designFont("MS Sans Serif", 11));
    for (ui::TSpeedButton *button : {B_Sair, B_Imprime}) {
        button->setFont(ui::designFont("MS Sans Serif", 11, true));
        button->setCaptionColor(kNavy);
    }
    setToolGlyphs(B_Sair, "preview_sair");
    setToolGlyphs(B_Imprime, "preview_imprime");
    setPageGlyph(SpeedButton3, "preview_primeira");
    setPageGlyph(SpeedButton4, "preview_anterior");
    setPageGlyph(SpeedButton5, "preview_proxima");
    setPageGlyph(SpeedButton6, "preview_ultima");
    for (QLabel *caption : {ui_->Label2, ui_->Label3})
        setTextColor(caption, QPalette::WindowText, kNavy);
    L_Status->setFont(ui::designFont("MS Sans Serif", 11, true));
    setTextColor(L_Status, QPalette::WindowText, Qt::black);

    NumEdit1->setFont(ui::designFont("MS Sans Serif", 13, true));
    NumEdit1->setAlignment(TAlignment::taCenter);
    NumEdit1->setValue(1);
    NumEdit1->setMaxLength(digitsThatFit(*NumEdit1));

    ToolBar1->installEventFilter(this); // draws its bottom border line
}

void TCF_Preview7::setUpMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto item = [this](const char *name, const QString &caption, const QKeySequence &shortcut) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // its short cut acts wherever the focus is in the window
        PopupMenu1->addAction(action);
        return action;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName("N1");
    Irparapgina1 =
        item("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName("N3");
    Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    // The window's menu opens on a right click anywhere in it, the page field included.
    for (QWidget *child : findChildren<QWidget *>())
        if (child != PopupMenu1)
            child->setContextMenuPolicy(Qt::NoContextMenu);
}

void TCF_Preview7::bindHandlers() {
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    SpeedButton3->OnClick = [this](QObject *sender) { SpeedButton3Click(sender); };
    SpeedButton4->OnClick = [this](QObject *sender) { SpeedButton4Click(sender); };
    SpeedButton5->OnClick = [this](QObject *sender) { SpeedButton5Click(sender); };
    SpeedButton6->OnClick = [this](QObject *sender) { SpeedButton6Click(sender); };
    NumEdit1->OnEnter = [this](QObject *sender) { NumEdit1Enter(sender); };
    NumEdit1->OnExit = [this](QObject *sender) { NumEdit1Exit(sender); };
    NumEdit1->OnKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(sender, key, shift);
    };
    connect(AdrockComboBox1, &QComboBox::activated, this,
            ui::guardedHandler(this, AdrockComboBox1, &TCF_Preview7::AdrockComboBox1Change));
    connect(ppViewer1, &report::TppViewer::pageChanged, this,
            ui::guardedHandler(this, ppViewer1, &TCF_Preview7::ppViewer1PageChange));
    connect(ppViewer1, &report::TppViewer::statusChanged, this,
            ui::guardedHandler(this, ppViewer1, &TCF_Preview7::ppViewer1StatusChange));
    connect(Imprime1, &QAction::triggered, this,
            ui::guardedHandler(this, Imprime1, &TCF_Preview7::Imprime1Click));
    connect(Irparapgina1, &QAction::triggered, this,
            ui::guardedHandler(this, Irparapgina1, &TCF_Preview7::Irparapgina1Click));
    connect(Zoom1, &QAction::triggered, this, ui::guardedHandler(this, Zoom1, &TCF_Preview7::Zoom1Click));
    connect(Sair1, &QAction::triggered, this, ui::guardedHandler(this, Sair1, &TCF_Preview7::Sair1Click));
}

void TCF_Preview7::Execute(report::Report &Report) {
    ppViewer1->setReport(&Report);
    runModal();
}

void TCF_Preview7::ExecuteDocument(report::Document document) {
    ppViewer1->setReport(nullptr);
    ppViewer1->setDocument(std::move(document));
    runModal();
}

// As QDialog::exec, except that a window closed while it is being shown ends the call: the showing
// itself generates, and the user may close the window from one of the generation's turns, before
// any loop of exec's would be there to end.
void TCF_Preview7::runModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    setResult(0);
    ui::showModal(*this);
}

void TCF_Preview7::hideEvent(QHideEvent *event) {
    // However the window goes (Esc, Sair, the title bar, its owner window closing), the pages still
    // to come are not wanted; minimising keeps them coming.
    if (!event->spontaneous()) {
        ppViewer1->stopGeneration();
    }
    QDialog::hideEvent(event);
}

void TCF_Preview7::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ui::runHandler(this, [this] { FormShow(this); });
    // Every showing opens in the page field, whichever control had the focus when it last closed.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::contextMenuEvent(QContextMenuEvent *event) {
    PopupMenu1->popup(event->globalPos());
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ToolBar1 && event->type() == QEvent::Paint) {
        QPainter painter(ToolBar1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, ToolBar1->height() - 1, ToolBar1->width(), ToolBar1->height() - 1);
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::FormShow(QObject *) {
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0); // the viewer starts at page width already
}

void TCF_Preview7::NumEdit1Enter(QObject *) {
    if (Executed)
        return;
    // Set before the pages come: the field entered again meanwhile starts nothing more.
    Executed = true;
    try {
        ppViewer1->generate();
    } catch (...) {
        Executed = false; // the next entry tries again
        throw;
    }
}

void TCF_Preview7::NumEdit1Exit(QObject *) {
    gotoFieldPage();
}

// The page the field names; a value beyond a 32-bit integer is the platform's conversion error.
// Other numbers go to the viewer unchecked.
void TCF_Preview7::gotoFieldPage() {
    const double whole = std::trunc(NumEdit1->Value());
    ppViewer1->gotoPage(core::strToInt(QString::number(whole, 'f', 0).toStdString()));
}

void TCF_Preview7::scrollBy(int increments) {
    ppViewer1->setScrollPosition(ppViewer1->scrollPosition() + increments * ppViewer1->lineIncrement());
}

void TCF_Preview7::NumEdit1KeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift) {
    const bool ctrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    report::TppViewer &viewer = *ppViewer1;
    QScrollBar &horizontal = *viewer.horizontalScrollBar();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        gotoFieldPage();
        break;
    case Qt::Key_PageUp:
        if (viewer.scrollPosition() > 0) {
            scrollBy(-kPageKeyIncrements);
        } else if (viewer.currentPage() > 1) { // nothing above the first page's top
            viewer.priorPage();
            viewer.setScrollPosition(viewer.scrollMaximum());
        }
        break;
    case Qt::Key_PageDown:
        if (viewer.scrollPosition() < viewer.scrollMaximum()) {
            scrollBy(kPageKeyIncrements);
        } else if (viewer.currentPage() < viewer.pageCount()) { // nothing below the last page's bottom
            viewer.nextPage();
            viewer.setScrollPosition(0);
        }
        break;
    case Qt::Key_Home:
        if (ctrl)
            viewer.firstPage();
        else
            viewer.setScrollPosition(0);
        break;
    case Qt::Key_End:
        if (ctrl)
            viewer.lastPage();
        else
            viewer.setScrollPosition(viewer.scrollMaximum());
        break;
    case Qt::Key_Up:
        scrollBy(-1);
        break;
    case Qt::Key_Down:
        scrollBy(1);
        break;
    case Qt::Key_Left:
        horizontal.setValue(horizontal.value() - horizontal.singleStep());
        break;
    case Qt::Key_Right:
        horizontal.setValue(horizontal.value() + horizontal.singleStep());
        break;
    default:
        break;
    }
    // The key goes on to the field (Home and End also move its caret).
}

void TCF_Preview7::AdrockComboBox1Change(QObject *) {
    const QString entry = AdrockComboBox1->currentText();
    report::TppViewer &viewer = *ppViewer1;
    if (entry == QStringLiteral("Largura da Página")) {
        viewer.setZoomSetting(report::TppViewer::zsPageWidth);
    } else if (entry == QStringLiteral("Página Inteira")) {
        viewer.setZoomSetting(report::TppViewer::zsWholePage);
    } else if (entry == QStringLiteral("Tamanho Normal")) {
        viewer.setZoomPercentage(100);
    } else if (entry.endsWith(u'%')) {
        viewer.setZoomPercentage(core::strToInt(entry.chopped(1).toStdString()));
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::ppViewer1PageChange(QObject *) {
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TCF_Preview7::ppViewer1StatusChange(QObject *) {
    L_Status->setText(ppViewer1->statusText());
    L_Status->adjustSize();
}

void TCF_Preview7::SpeedButton3Click(QObject *) {
    ppViewer1->firstPage();
}
void TCF_Preview7::SpeedButton4Click(QObject *) {
    ppViewer1->priorPage();
}
void TCF_Preview7::SpeedButton5Click(QObject *) {
    ppViewer1->nextPage();
}
void TCF_Preview7::SpeedButton6Click(QObject *) {
    ppViewer1->lastPage();
}

void TCF_Preview7::B_ImprimeClick(QObject *) {
    ppViewer1->print();
}

void TCF_Preview7::B_SairClick(QObject *) {
    close();
}

void TCF_Preview7::Imprime1Click(QObject *) {
    B_Imprime->Click();
}
void TCF_Preview7::Sair1Click(QObject *) {
    B_Sair->Click();
}
void TCF_Preview7::Irparapgina1Click(QObject *) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}
void TCF_Preview7::Zoom1Click(QObject *) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

} // namespace r08::forms

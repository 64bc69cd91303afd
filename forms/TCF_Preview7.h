#pragma once

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;

namespace Ui {
class TCF_Preview7;
}

namespace r08::report {
struct Document;
class Report;
class TppSidePane;
class TppViewer;
} // namespace r08::report

namespace r08::ui {
class TSpeedButton;
}

namespace r08::forms {

class TNumEdit;

// The preview window "Visualização": a generated report page by page, with the page field, the
// page buttons, the zoom list, the status line, the paging keys and the context menu around the
// page viewer. A report window creates one for a preview, calls Execute and releases it.
//
// The report is generated on the first entry into the page field after the window is shown, once
// for each showing; a failed generation shows the standard error box and the next entry tries again.
// The first page shows as soon as it is laid out and the window takes input while the rest follows
// (see TppViewer); hiding the window (closing it, or its owner closing) stops the generation.
class TCF_Preview7 : public QDialog {
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Gives `Report` to the viewer and shows the window maximised and modal; returns when it is
    // closed. The report must outlive the call.
    void Execute(report::Report &Report);
    // Shows a document generated earlier (a reopened archive) the same way; nothing is generated
    // and printing prints or writes that document.
    void ExecuteDocument(report::Document document);

    // Whether the report has been generated, or is being generated, into the viewer since the
    // window was last shown (a failed generation leaves it false).
    bool executed() const { return Executed; }

    // The components of the window, by their design names.
    QFrame *ToolBar1;
    ui::TSpeedButton *B_Sair;
    ui::TSpeedButton *B_Imprime;
    ui::TSpeedButton *SpeedButton3;
    ui::TSpeedButton *SpeedButton4;
    ui::TSpeedButton *SpeedButton5;
    ui::TSpeedButton *SpeedButton6;
    TNumEdit *NumEdit1;
    QComboBox *AdrockComboBox1;
    report::TppViewer *ppViewer1;
    // ---- Outline, thumbnails and text search ----
    // The renderer's pane beside the page, in a splitter with the viewer.
    report::TppSidePane *SidePane;
    QLabel *L_Status;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *Sair1;

    // Handlers, bound to their components when the window is created.
    void FormShow(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject *Sender);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpSidePane();
    void setUpLooks();
    void setUpMenu();
    void bindHandlers();
    void gotoFieldPage();
    void scrollBy(int increments);
    void runModal();

    std::unique_ptr<Ui::TCF_Preview7> ui_;
    bool Executed = false;
};

} // namespace r08::forms

#pragma once

#include <QChar>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/dataset/ProviderFlags.h"
#include "platform/ui/HandlerGuard.h"

class QFrame;
class QKeyEvent;

namespace r08::dataset {
class ClientDataSet;
}

namespace Ui {
class TCF_Global_Form7;
}

namespace r08::forms {

// The base window of the module's working windows: a white tool-bar strip across the top
// (`ToolBar1`, into which derived windows put their buttons), a fixed border, centred on the screen,
// and keyboard preview in which Enter moves to the next control.
//
// Handlers keep their design names and are virtual: a derived window replaces one by a method of the
// same name that calls the base's first. Controls' events hold their handler in a property (see
// ui::TSpeedButton::OnClick), bound when the window is made. `FormCreate` runs once the whole window
// (derived parts included) is made: create windows with ui::createForm<T>(), which calls
// AfterConstruction(); a window shown without it runs it on its first show.
class TCF_Global_Form7 : public QWidget {
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Runs FormCreate once.
    void AfterConstruction();

    // The key-press handler, with the window's keyboard preview: sees every character key before the
    // focused control; clearing `Key` swallows it.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);

    // Key fields of a data-entry dataset: those named in `Keys` get exactly {pfInUpdate, pfInWhere,
    // pfInKey}; every other field loses pfInWhere. Unknown names are ignored.
    void SetFlagKey(dataset::ClientDataSet &DataSet, const std::vector<std::string> &Keys);
    // Each named field gets exactly `Flags` and is no longer required; stops at an unknown name
    // with the dataset's "field not found".
    void SetFlagField(dataset::ClientDataSet &DataSet, const std::vector<std::string> &Field,
                      dataset::TProviderFlags Flags);

    QFrame *Panel_ToolBar;
    QFrame *Bevel_Panel;
    QFrame *Panel_TopToolBar;
    QFrame *ToolBar1;
    QFrame *Template_Separator1;
    QFrame *Panel_Separator_1;

signals:
    // The window was closed (by the user or the program).
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Fixes the client area to the design's size.
    void setClientSize(int width, int height);

private:
    bool previewKey(QWidget *target, QKeyEvent *event);

    Ui::TCF_Global_Form7 *ui_;
    bool created_ = false;
    bool centred_ = false;
};

} // namespace r08::forms

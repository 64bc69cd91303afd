#pragma once

#include <QMainWindow>

#include <string>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace r08::host {

class ModuleLibrary;

// The stand-in for the enterprise program's main window: it shows whether the module's connection
// is up, lets the user make another company current (SetEmpresa) and opens the report from the
// menu "Relatórios", modally or not, as the enterprise program calls the export.
class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    HostWindow(ModuleLibrary &module, QString connectionText, QWidget *parent = nullptr);

    // Hands the connection to the module (DBSyncXE); the status line tells the outcome. False when
    // the module refused it (the message is shown in the status line).
    bool connectModule(const std::string &parameterBlock);

    QAction *reportModal;
    QAction *reportNonModal;
    QDoubleSpinBox *company;
    QPushButton *applyCompany;
    QLabel *status;

private:
    void openReport(bool modal);
    void setCompany();
    // Shows a refusal of the module; false when there was one.
    bool refused(const std::string &what, const std::string &message);

    ModuleLibrary &module_;
    QString connectionText_;
};

} // namespace r08::host

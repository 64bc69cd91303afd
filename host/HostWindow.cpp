#include "host/HostWindow.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "host/ModuleLibrary.h"

namespace r08::host {

HostWindow::HostWindow(ModuleLibrary &module, QString connectionText, QWidget *parent)
    : QMainWindow(parent), module_(module), connectionText_(std::move(connectionText)) {
    setWindowTitle(QString::fromUtf8("Sistema de Gestão do Frigorífico"));
    resize(560, 220);

    QMenu *reports = menuBar()->addMenu(QString::fromUtf8("&Relatórios"));
    reportModal = reports->addAction(QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento"));
    reportNonModal = reports->addAction(
        QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento (janela não modal)"));
    reports->addSeparator();
    QAction *quit = reports->addAction(QString::fromUtf8("&Sair"));
    connect(reportModal, &QAction::triggered, this, [this] { openReport(true); });
    connect(reportNonModal, &QAction::triggered, this, [this] { openReport(false); });
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    auto *connection = new QLabel(connectionText_, body);
    connection->setObjectName("connection");
    form->addRow(QString::fromUtf8("Conexão:"), connection);
    company = new QDoubleSpinBox(body);
    company->setDecimals(0);
    company->setRange(0, 9999);
    applyCompany = new QPushButton(QString::fromUtf8("Tornar atual"), body);
    auto *row = new QHBoxLayout();
    row->addWidget(company);
    row->addWidget(applyCompany);
    row->addStretch();
    form->addRow(QString::fromUtf8("Empresa:"), row);
    connect(applyCompany, &QPushButton::clicked, this, &HostWindow::setCompany);
    setCentralWidget(body);

    status = new QLabel(this);
    status->setObjectName("status");
    statusBar()->addWidget(status, 1);
}

bool HostWindow::connectModule(const std::string &parameterBlock) {
    const std::string message = module_.DBSyncXE(parameterBlock);
    const bool ok = message.empty();
    status->setText(ok ? QString::fromUtf8("Conectado.")
                       : QString::fromUtf8("Sem conexão: ") + QString::fromStdString(message));
    reportModal->setEnabled(ok);
    reportNonModal->setEnabled(ok);
    applyCompany->setEnabled(ok);
    return ok;
}

void HostWindow::openReport(bool modal) {
    refused("Ex_F_RMapeamentoCamaraResfriamentoV6", module_.Ex_F_RMapeamentoCamaraResfriamentoV6(modal));
}

void HostWindow::setCompany() {
    if (!refused("SetEmpresa", module_.SetEmpresa(company->value())))
        status->setText(QString::fromUtf8("Empresa atual: %1.").arg(company->value(), 0, 'f', 0));
}

bool HostWindow::refused(const std::string &what, const std::string &message) {
    if (message.empty())
        return false;
    status->setText(QString::fromStdString(what + ": " + message));
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
    return true;
}

} // namespace r08::host

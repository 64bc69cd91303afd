#include "platform/ui/StatementProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DesignFont.h"

namespace r08::ui {

namespace {

const char *const kWaiting = "Aguardando o servidor de banco de dados...";
const char *const kCancelling = "Cancelando a consulta...";

} // namespace

StatementProgress::StatementProgress(QWidget *parent) : QDialog(parent) {
    setObjectName("StatementProgress");
    setWindowTitle(QString::fromUtf8("Aguarde"));
    setWindowModality(Qt::ApplicationModal);
    setFont(designFont("MS Sans Serif", 11));
    L_Mensagem = new QLabel(QString::fromUtf8(kWaiting), this);
    L_Mensagem->setObjectName("L_Mensagem");
    B_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    B_Cancelar->setObjectName("B_Cancelar");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(L_Mensagem);
    layout->addWidget(B_Cancelar, 0, Qt::AlignHCenter);
    connect(B_Cancelar, &QPushButton::clicked, this, [this] { cancelStatement(); });
}

StatementProgress::~StatementProgress() {
    if (db::statementWatcher() == this)
        db::setStatementWatcher(nullptr);
}

void StatementProgress::waiting(const std::function<void()> &cancel) {
    if (!waited_.isValid())
        waited_.start();
    if (!isVisible()) {
        if (waited_.elapsed() < delay_)
            return;
        if (QWidget *over = QApplication::activeWindow())
            move(over->geometry().center() - rect().center());
        show();
    }
    // Input reaches this window only: its modality keeps it from the others.
    cancel_ = cancel;
    QCoreApplication::processEvents();
    cancel_ = nullptr;
}

void StatementProgress::finished() {
    waited_.invalidate();
    hide();
    L_Mensagem->setText(QString::fromUtf8(kWaiting));
    B_Cancelar->setEnabled(true);
}

void StatementProgress::reject() {
    cancelStatement();
}

void StatementProgress::cancelStatement() {
    if (!cancel_ || !B_Cancelar->isEnabled())
        return;
    cancel_();
    L_Mensagem->setText(QString::fromUtf8(kCancelling));
    B_Cancelar->setEnabled(false);
}

} // namespace r08::ui

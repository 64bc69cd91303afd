#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

#include <QCloseEvent>

namespace r08::reports {

TF_RMapeamentoCamaraResfriamentoV6::TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent) : QWidget(parent) {
    setObjectName("F_RMapeamentoCamaraResfriamentoV6");
    setWindowTitle(QString::fromUtf8("R08 - Mapeamento de Câmaras de Resfriamento"));
    // The design's client area.
    resize(508, 435);
}

void TF_RMapeamentoCamaraResfriamentoV6::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace r08::reports

#pragma once

#include <QWidget>

namespace r08::reports {

// The report's filter form "R08 - Mapeamento de Câmaras de Resfriamento". Its controls, datasets and
// report are added by the filter form, the queries and the layout; the module shell creates, shows and
// releases it.
class TF_RMapeamentoCamaraResfriamentoV6 : public QWidget {
    Q_OBJECT

public:
    explicit TF_RMapeamentoCamaraResfriamentoV6(QWidget *parent = nullptr);

signals:
    // The user (or the program) closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace r08::reports

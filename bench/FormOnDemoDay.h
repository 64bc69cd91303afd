#pragma once

// The report form on a demo day's database: the application object (offscreen), the data module on
// the day's database, the form, and the busiest production line of the day. `run` is the data phase
// as the filter form makes it with every box empty and the sequestration chambers left out.

#include <QApplication>

#include <memory>
#include <string>

#include "bench/DemoDay.h"
#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::bench {

class FormOnDemoDay {
public:
    explicit FormOnDemoDay(const std::string &path) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
        else if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            // A form is a widget: a plain GUI application made by another benchmark cannot hold it.
            throw core::Exception("the report form needs a widget application; run the form's benchmarks "
                                  "apart from those that make a plain GUI application");
        library_ = std::make_unique<data::TGlobal_Library>([] { return kAccounts.rolePassword; });
        db::Connection &c = library_->DBXConnection;
        c.setDatabase(path);
        c.setUserName(kAccounts.user);
        c.setPassword(kAccounts.password);
        c.setParam("DEFAULT COMPANY", "1");
        data::Global_Library = library_.get();
        form_ = std::make_unique<reports::TF_RMapeamentoCamaraResfriamentoV6>();
        line_ = busiestLine(library_->DBXConnection);
    }
    ~FormOnDemoDay() {
        form_.reset();
        if (data::Global_Library == library_.get())
            data::Global_Library = nullptr;
    }
    FormOnDemoDay(const FormOnDemoDay &) = delete;
    FormOnDemoDay &operator=(const FormOnDemoDay &) = delete;

    reports::TF_RMapeamentoCamaraResfriamentoV6 &form() { return *form_; }
    double line() const { return line_; }

    // The data phase of a run on the busiest line.
    void run() {
        // Each demo day of the process has its own data module; the helpers reach the current one.
        data::Global_Library = library_.get();
        form_->cds_LinhaProducao.close();
        form_->cds_LinhaProducao.open();
        data::ClearInClause(3);
        data::ClearInClause(4);
        data::ClearInClause(1);
        reports::ParametrosExecucao p;
        p.idLinhaProducao = line_;
        p.dataAbate = core::encodeDate(2025, 12, 14);
        if (!form_->AbrirRelatorio(p, {}))
            throw core::Exception("the demo day has no chamber on line " + std::to_string(line_));
    }

private:
    int argc_ = 1;
    char name_[16] = "r08_bench";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<data::TGlobal_Library> library_;
    std::unique_ptr<reports::TF_RMapeamentoCamaraResfriamentoV6> form_;
    double line_ = 0;
};

} // namespace r08::bench

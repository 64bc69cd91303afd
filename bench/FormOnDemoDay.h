#pragma once

// The report's job on a demo day's database: the application object (offscreen), the data module on the
// day's database, the job, and the busiest production line of the day. `run` is the data phase as
// the filter form starts it with every box empty and the sequestration chambers left out.

#include <QApplication>

#include <memory>
#include <string>

#include "bench/DemoDay.h"
#include "data/GlobalLibrary.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "reports/camara_resfriamento/ReportJob.h"

namespace r08::bench {

class FormOnDemoDay {
public:
    explicit FormOnDemoDay(const std::string &path) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A widget application: the first-page benchmark shows the report's window on the same day.
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
        library_ = std::make_unique<data::TGlobal_Library>([] { return kAccounts.rolePassword; });
        db::Connection &c = library_->DBXConnection;
        c.setDatabase(path);
        c.setUserName(kAccounts.user);
        c.setPassword(kAccounts.password);
        c.setParam("DEFAULT COMPANY", "1");
        data::Global_Library = library_.get();
        job_ = std::make_unique<reports::ReportJob>();
        line_ = busiestLine(library_->DBXConnection);
    }
    ~FormOnDemoDay() {
        job_.reset();
        if (data::Global_Library == library_.get())
            data::Global_Library = nullptr;
    }
    FormOnDemoDay(const FormOnDemoDay &) = delete;
    FormOnDemoDay &operator=(const FormOnDemoDay &) = delete;

    reports::ReportJob &form() { return *job_; }
    double line() const { return line_; }

    // The data phase of a run on the busiest line: the line list opened, as the form shows it, then
    // the run's staging and statements.
    void run() {
        // Each demo day of the process has its own data module; the helpers reach the current one.
        data::Global_Library = library_.get();
        job_->openLines();
        reports::ReportFilters filters;
        filters.productionLine = line_;
        filters.slaughterDate = core::encodeDate(2025, 12, 14);
        if (!job_->open(filters))
            throw core::Exception("the demo day has no chamber on line " + std::to_string(line_));
    }

private:
    int argc_ = 1;
    char name_[16] = "r08_bench";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<data::TGlobal_Library> library_;
    std::unique_ptr<reports::ReportJob> job_;
    double line_ = 0;
};

} // namespace r08::bench

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/GlobalLibrary.h"

class QWidget;

namespace r08::ui {
class StatementProgress;
}

namespace r08::module {

// The module's state between its exports: created when the library is loaded, released by LibExit
// (the data module and dialogs; the windows left are hidden and disabled) and at unload (whatever
// windows remain, and the Qt application when the module made it).
class ModuleLifecycle {
public:
    static ModuleLifecycle &instance();
    // The library's unload routine, after unload(): a host may unload the library and live on.
    static void destroyInstance();

    void load();
    void unload();

    // The exports' work; each throws core::Exception on failure.
    void dbSyncXE(const char *parameterBlock);
    void setCompany(double company);
    void openReport(bool modal);
    void libExit();

    // For tests: told the name of each module-wide object as it is created and as it is released.
    void setTrace(std::function<void(std::string_view)> trace) { trace_ = std::move(trace); }

private:
    void loadObjects();
    void requireLoaded() const;
    void showReportForm(QWidget *form, bool modal);
    void releaseDialogs();
    void traced(std::string_view event) const {
        if (trace_)
            trace_(event);
    }

    bool loaded_ = false;
    std::string loadError_;
    bool released_ = false;
    std::unique_ptr<QWidget> applicationWindow_;
    // Shown while a statement keeps the module waiting on a database server, to cancel it.
    std::unique_ptr<ui::StatementProgress> statementProgress_;
    // Windows kept until unload: non-modal report forms, and a form whose clock check failed.
    std::vector<std::unique_ptr<QWidget>> keptWindows_;
    // The data module released by LibExit while windows above still pointed at its connection.
    std::unique_ptr<data::TGlobal_Library> releasedDataModule_;
    std::function<void(std::string_view)> trace_;
};

// The most recently created report form; nothing reads it, and it owns nothing.
extern QWidget *F_RMapeamentoCamaraResfriamentoV6;

} // namespace r08::module

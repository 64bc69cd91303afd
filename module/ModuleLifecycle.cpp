#include "module/ModuleLifecycle.h"

#include <QCoreApplication>
#include <QWidget>

#include <utility>

#include "data/ConnectionTypeMapping.h"
#include "data/GlobalLibrary.h"
#include "data/ServerHelpers.h"
#include "database/EnterpriseDatabase.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "module/ConnectionParameterBlock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/StatementProgress.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::module {

QWidget *F_RMapeamentoCamaraResfriamentoV6 = nullptr;

namespace {

// The largest difference between the server's clock and the local one, in days (3 hours).
constexpr double kClockTolerance = 0.125;

constexpr const char *kReleased = "the module has been released by LibExit; load it again to use it";

} // namespace

namespace {

// Never destroyed by the runtime: the library's unload routine still needs it after static objects
// are gone, and destroys it last.
ModuleLifecycle *lifecycle = nullptr;

} // namespace

ModuleLifecycle &ModuleLifecycle::instance() {
    if (!lifecycle)
        lifecycle = new ModuleLifecycle();
    return *lifecycle;
}

void ModuleLifecycle::destroyInstance() {
    delete lifecycle;
    lifecycle = nullptr;
}

void ModuleLifecycle::load() {
    if (loaded_)
        return;
    try {
        loadObjects();
    } catch (const std::exception &e) {
        loadError_ = e.what();
        throw;
    }
}

void ModuleLifecycle::loadObjects() {
    ui::ensureApplication();
    database::registerEnterpriseDriver();
    data::registerConnectionTypeMapping();
    // The data module first: every query of the module's windows is bound to its connection.
    data::Global_Library = new data::TGlobal_Library();
    traced("create Global_Library");
    // The search dialogs, one of each for the module's life.
    lookup::F_PesquisaGlobal7 = new lookup::TF_PesquisaGlobal7();
    traced("create F_PesquisaGlobal7");
    lookup::F_PesquisaGlobal7Report = new lookup::TF_PesquisaGlobal7Report();
    traced("create F_PesquisaGlobal7Report");
    statementProgress_ = std::make_unique<ui::StatementProgress>();
    db::setStatementWatcher(statementProgress_.get());
    // Dates and texts convert through day/month/year, matching the session's date format.
    core::FormatSettings settings = core::defaultFormatSettings();
    settings.shortDateFormat = "dd/mm/yyyy";
    core::setDefaultFormatSettings(settings);
    loaded_ = true;
}

void ModuleLifecycle::unload() {
    if (db::statementWatcher() == statementProgress_.get())
        db::setStatementWatcher(nullptr);
    if (!QCoreApplication::instance() || ui::ownsApplication()) {
        // Windows are destroyed only while the host's application object lives (a host unloading
        // the module). When it is gone, or the application is the module's own, the process is
        // ending and Qt may be half torn down: the windows are left to the end of the process.
        static auto *abandoned = new std::vector<std::unique_ptr<QWidget>>();
        for (auto &w : keptWindows_)
            abandoned->push_back(std::move(w));
        abandoned->push_back(std::move(applicationWindow_));
        abandoned->push_back(std::move(statementProgress_));
        // The search dialogs likewise: their globals are emptied, the objects left.
        lookup::F_PesquisaGlobal7 = nullptr;
        lookup::F_PesquisaGlobal7Report = nullptr;
    }
    F_RMapeamentoCamaraResfriamentoV6 = nullptr;
    keptWindows_.clear();
    applicationWindow_.reset();
    statementProgress_.reset();
    libExit();
    // The windows that pointed at its connection are gone.
    releasedDataModule_.reset();
}

void ModuleLifecycle::requireLoaded() const {
    if (!loaded_)
        throw core::Exception("the module failed to load: " + loadError_);
    if (released_ || !data::Global_Library)
        throw core::Exception(kReleased);
}

void ModuleLifecycle::dbSyncXE(const char *parameterBlock) {
    requireLoaded();
    if (!applicationWindow_) {
        // The hidden top-level window the module's windows belong to.
        applicationWindow_ = std::make_unique<QWidget>();
        applicationWindow_->setObjectName("Application");
    }
    const ConnectionParameterBlock block(parameterBlock);
    db::Connection &connection = data::Global_Library->DBXConnection;
    connection.setDatabase(trimmedSetting(block.value("SERVER NAME").value_or("")));
    connection.setUserName(trimmedSetting(block.value("USER NAME").value_or("")));
    connection.setPassword(trimmedSetting(block.value("PASSWORD").value_or("")));
    const std::string company = block.value("DEFAULT COMPANY").value_or("");
    if (company.empty())
        connection.removeParam("DEFAULT COMPANY");
    else
        connection.setParam("DEFAULT COMPANY", company);
    connection.open();
}

void ModuleLifecycle::setCompany(double company) {
    requireLoaded();
    data::Global_Library->SetEmpresa(company);
}

void ModuleLifecycle::openReport(bool modal) {
    requireLoaded();
    auto *form = ui::createForm<reports::TF_RMapeamentoCamaraResfriamentoV6>();
    F_RMapeamentoCamaraResfriamentoV6 = form;
    keptWindows_.emplace_back(form);
    showReportForm(form, modal);
}

void ModuleLifecycle::showReportForm(QWidget *form, bool modal) {
    // A failure here leaves the form created, hidden and kept until unload.
    const core::TDateTime server = data::GetServerDateTime();
    const core::TDateTime local = core::now();
    if (!modal) {
        form->show();
        return;
    }
    auto release = [&] {
        if (F_RMapeamentoCamaraResfriamentoV6 == form)
            F_RMapeamentoCamaraResfriamentoV6 = nullptr;
        for (auto it = keptWindows_.begin(); it != keptWindows_.end(); ++it)
            if (it->get() == form) {
                keptWindows_.erase(it);
                break;
            }
    };
    if (server - kClockTolerance > local || server + kClockTolerance < local) {
        ui::showMessage(QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."),
                        ui::MessageIcon::Warning);
        release();
        return;
    }
    ui::showModal(*form);
    release();
}

void ModuleLifecycle::releaseDialogs() {
    // Each global is nothing before its dialog goes.
    if (auto *dialog = std::exchange(lookup::F_PesquisaGlobal7, nullptr)) {
        traced("release F_PesquisaGlobal7");
        delete dialog;
    }
    if (auto *dialog = std::exchange(lookup::F_PesquisaGlobal7Report, nullptr)) {
        traced("release F_PesquisaGlobal7Report");
        delete dialog;
    }
}

void ModuleLifecycle::libExit() {
    // The report windows left alive stay allocated until unload, hidden and taking no input.
    for (const auto &window : keptWindows_) {
        window->hide();
        window->setEnabled(false);
    }
    releaseDialogs();
    // The global is nothing before its object goes, so a second call finds nothing to release.
    if (data::TGlobal_Library *library = std::exchange(data::Global_Library, nullptr)) {
        traced("release Global_Library");
        // Whatever those windows could still run meets a connection that refuses to open, never a
        // released object: its memory stays until the windows are destroyed at unload.
        library->DBXConnection.retire(kReleased);
        if (keptWindows_.empty())
            delete library;
        else
            releasedDataModule_.reset(library);
    }
    released_ = loaded_;
}

} // namespace r08::module

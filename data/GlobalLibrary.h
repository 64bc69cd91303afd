#pragma once

#include <string>

#include "data/ActivityLog.h"
#include "data/DeploymentSettings.h"
#include "platform/db/Connection.h"

namespace r08::data {

// The shared data module: owns the module's one working connection and prepares every new
// database session for the application (role, language parameters, default company).
class TGlobal_Library {
public:
    explicit TGlobal_Library(RolePasswordSource rolePassword = rolePasswordSetting(executableFolder()),
                             ActivityLog log = ActivityLog());
    ~TGlobal_Library();
    TGlobal_Library(const TGlobal_Library &) = delete;
    TGlobal_Library &operator=(const TGlobal_Library &) = delete;

    // The module's one working connection (driver "Ora"); every query of the module is bound to it.
    db::Connection DBXConnection;
    // Present in the data module's design, closed at creation and never opened.
    db::Connection SQLconectionThreads;

    // Runs after every successful connect of DBXConnection: the role, the language parameters, then
    // the company of "DEFAULT COMPANY" (0 when missing, empty or not a number), in that order; a
    // failing step stops the set-up and its error reaches the caller.
    void DBXConnectionAfterConnect(db::Connection &connection);

    // Makes a company current in the session (opening the connection first when it is closed).
    void SetEmpresa(double codigo_empresa);

    // Appends a line to the daily activity log beside the host executable.
    void SaveLog(const std::string &msg, const std::string &Nome);

private:
    void FormCreate();

    RolePasswordSource rolePassword_;
    ActivityLog log_;
};

// The module's instance, created when the module loads and released by LibExit.
extern TGlobal_Library *Global_Library;

} // namespace r08::data

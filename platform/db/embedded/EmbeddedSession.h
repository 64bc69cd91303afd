#pragma once

#include <memory>
#include <string>

#include "platform/db/Driver.h"
#include "platform/db/embedded/FileCatalog.h"
#include "platform/db/embedded/RoleGuard.h"
#include "platform/db/embedded/RoutineLibrary.h"
#include "platform/db/embedded/SessionState.h"
#include "platform/db/embedded/SqliteHandles.h"
#include "platform/db/embedded/SqliteStatement.h"
#include "platform/sql/Translator.h"

namespace r08::db::embedded {

struct EmbeddedOptions;

// One session on an embedded database file.
class EmbeddedSession : public DriverSession {
public:
    // Throws core::Exception with the database's message when the file or the login is refused.
    EmbeddedSession(std::shared_ptr<const EmbeddedOptions> options, const ConnectionSettings &settings);
    ~EmbeddedSession() override;

    std::unique_ptr<DriverCursor> execute(const std::string &sql, const Params &params,
                                          int &rowsAffected) override;

    const SessionState &state() const { return state_; }

private:
    SqliteStatement prepare(const std::string &sqliteText);
    void bind(SqliteStatement &statement, const std::vector<std::string> &names, const Params &params);
    void call(const sql::Translation &t, const Params &params);

    std::shared_ptr<const EmbeddedOptions> options_;
    sqlite3 *db_ = nullptr;
    SessionState state_;
    RoleGuard roles_;
    std::unique_ptr<RoutineSession> routines_;
    std::unique_ptr<FileCatalog> catalog_;
    std::unique_ptr<sql::Translator> translator_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true); // shared with the session's cursors
};

} // namespace r08::db::embedded

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Driver.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PostgresCatalog.h"
#include "platform/db/postgres/PreparedStatements.h"
#include "platform/sql/Translator.h"

namespace r08::db::postgres {

struct PostgresOptions;

// One session on a server database: logged in as the upper-cased user, in UTC with ISO dates and
// UTF-8 texts, with its private staging table made; each statement translated and run on its own.
class PostgresSession : public DriverSession {
public:
    // Throws core::Exception with the database's message when the server or the login is refused,
    // or when the server database is not one this program works on (serverRefusal).
    PostgresSession(std::shared_ptr<const PostgresOptions> options, const ConnectionSettings &settings);
    ~PostgresSession() override;

    std::unique_ptr<DriverCursor> execute(const std::string &sql, const Params &params,
                                          int &rowsAffected) override;
    bool lost() const override;

private:
    // Runs one statement with the parameters the translation names, each sent with its type.
    PgResult run(const std::string &text, const std::vector<std::string> &names, const Params &params,
                 int *rowsAffected = nullptr);
    void setRole(const std::string &role, const std::string &password);

    std::shared_ptr<const PostgresOptions> options_;
    std::unique_ptr<PgConnection> connection_;
    std::unique_ptr<PostgresCatalog> catalog_;
    std::unique_ptr<sql::Translator> translator_;
    PreparedStatements statements_;
};

} // namespace r08::db::postgres

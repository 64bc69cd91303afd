#pragma once

// A fresh enterprise database file in a temporary folder, removed with the object, and connections
// to it set up as the module sets them up (role, language parameters, company).

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "data/ConnectionTypeMapping.h"
#include "database/EnterpriseDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace r08::testing {

inline const database::DatabaseAccounts kAccounts{"inspetor", "senha-do-inspetor",
                                                  "ROLE0PASS1WORD2FOR3TESTS4ONLY",
                                                  db::embedded::accounts::PasswordCost::Minimum};

class TestDatabase {
public:
    explicit TestDatabase(const std::function<void(sqlite3 *)> &fill = {}) {
        database::registerEnterpriseDriver();
        data::registerConnectionTypeMapping();
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("r08-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "enterprise.db").string();
        database::createEnterpriseDatabase(path_, kAccounts, fill);
    }
    ~TestDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &path() const { return path_; }
    std::filesystem::path folder() const { return folder_; }

    // A connection with the database's user, not yet open.
    std::unique_ptr<db::Connection> connection() const {
        auto c = std::make_unique<db::Connection>("Ora");
        c->setDatabase(path_);
        c->setUserName(kAccounts.user);
        c->setPassword(kAccounts.password);
        return c;
    }

    // A connection that enables the role and sets the language parameters and the company on
    // every connect.
    std::unique_ptr<db::Connection> sessionConnection(double company = 1) const {
        auto c = connection();
        c->setAfterConnect([company](db::Connection &conn) {
            db::Query q(&conn);
            q.setSqlText(std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword);
            q.execSql();
            q.setSqlText("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
            q.execSql();
            q.setSqlText("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;");
            q.paramByName("empresa").setAsFloat(company);
            q.execSql();
        });
        return c;
    }

private:
    std::filesystem::path folder_;
    std::string path_;
};

} // namespace r08::testing

#pragma once

// The shared data module over a fresh enterprise database, with every statement the module sends
// recorded on the way to the embedded driver, so tests read both what was sent and what it did.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/GlobalLibrary.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "tests/platform/db/TestDatabase.h"

namespace r08::testing {

struct SentStatement {
    std::string sql;
    db::Params params;
};

using StatementLog = std::vector<SentStatement>;

// Hands every statement to the embedded driver after noting its text and parameters.
class RecordingDriver : public db::Driver {
public:
    explicit RecordingDriver(std::shared_ptr<StatementLog> log) : log_(std::move(log)) {}

    std::unique_ptr<db::DriverSession> connect(const db::ConnectionSettings &settings) override {
        return std::make_unique<Session>(db::createDriver("Ora")->connect(settings), log_);
    }

private:
    class Session : public db::DriverSession {
    public:
        Session(std::unique_ptr<db::DriverSession> inner, std::shared_ptr<StatementLog> log)
            : inner_(std::move(inner)), log_(std::move(log)) {}
        std::unique_ptr<db::DriverCursor> execute(const std::string &sql, const db::Params &params,
                                                  int &rowsAffected) override {
            log_->push_back({sql, params});
            return inner_->execute(sql, params, rowsAffected);
        }

    private:
        std::unique_ptr<db::DriverSession> inner_;
        std::shared_ptr<StatementLog> log_;
    };

    std::shared_ptr<StatementLog> log_;
};

inline std::string errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const core::Exception &e) {
        return e.what();
    }
    return "<no error>";
}

inline const std::string kSetRole =
    std::string("SET ROLE TALVO_USER IDENTIFIED BY ") + kAccounts.rolePassword;
inline const std::string kSetNls = "BEGIN TALVO.SET_NLS_PARAMETERS; END;";
inline const std::string kSetCompany = "BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;";

// A database, a data module on it (installed as Global_Library) with the database's login and the
// given "DEFAULT COMPANY", not yet connected.
class ModuleSession {
public:
    explicit ModuleSession(
        const std::function<void(sqlite3 *)> &fill = {},
        data::RolePasswordSource rolePassword = [] { return kAccounts.rolePassword; },
        std::optional<std::string> defaultCompany = "1", data::ActivityLog log = data::ActivityLog())
        : database_(fill), log_(std::make_shared<StatementLog>()) {
        db::registerDriver("Recording", [log = log_] { return std::make_unique<RecordingDriver>(log); });
        library_ = std::make_unique<data::TGlobal_Library>(std::move(rolePassword), std::move(log));
        db::Connection &c = library_->DBXConnection;
        c.setDriverId("Recording");
        c.setDatabase(database_.path());
        c.setUserName(kAccounts.user);
        c.setPassword(kAccounts.password);
        if (defaultCompany)
            c.setParam("DEFAULT COMPANY", *defaultCompany);
        data::Global_Library = library_.get();
    }
    ~ModuleSession() { data::Global_Library = nullptr; }
    ModuleSession(const ModuleSession &) = delete;
    ModuleSession &operator=(const ModuleSession &) = delete;

    data::TGlobal_Library &library() { return *library_; }
    db::Connection &connection() { return library_->DBXConnection; }
    const TestDatabase &database() const { return database_; }

    // What was sent since the last call, then forgotten.
    StatementLog takeSent() { return std::exchange(*log_, {}); }
    std::vector<std::string> takeSentTexts() {
        std::vector<std::string> texts;
        for (const auto &s : takeSent())
            texts.push_back(s.sql);
        return texts;
    }

    // The first column of the first row, read on the module's connection (and not recorded).
    core::Variant scalar(const std::string &sql) {
        db::Query q(&connection());
        q.setSqlText(sql);
        q.open();
        core::Variant v = q.fields().at(0).value();
        q.close();
        log_->clear();
        return v;
    }
    double company() { return scalar("select talvo.pkg_talvo.get_empresa from dual").toDouble(); }

private:
    TestDatabase database_;
    std::shared_ptr<StatementLog> log_;
    std::unique_ptr<data::TGlobal_Library> library_;
};

// An empty temporary folder, removed with the object (write access restored first).
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("r08-data-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// An environment variable unset (or set) for the object's lifetime, restored afterwards.
class ScopedEnv {
public:
    explicit ScopedEnv(std::string name, const char *value = nullptr) : name_(std::move(name)) {
        if (const char *old = std::getenv(name_.c_str()))
            old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const char *value) {
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace r08::testing

#pragma once

// The same enterprise database on both back ends: an embedded file filled by the caller and a
// throw-away server made from the same catalogue with every row of the file copied, so that one
// statement can run against each and give the same rows. Connections are set up as the module sets
// them up (role, language parameters, company).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "database/ServerDatabase.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/PgServer.h"

namespace r08::testing {

enum class Backend { File, Server };

inline const char *backendName(Backend b) {
    return b == Backend::File ? "embedded" : "server";
}

class BackendPair {
public:
    // Null, with the reason in `whyNot`, when no server starts; throws when the databases cannot be made.
    static std::unique_ptr<BackendPair> make(const std::function<void(sqlite3 *)> &fill,
                                             std::string &whyNot) {
        auto server = PgServer::start(whyNot);
        if (!server)
            return nullptr;
        auto pair = std::unique_ptr<BackendPair>(new BackendPair(std::move(server), fill));
        database::createServerDatabase(pair->serverUri(), kAccounts);
        database::copyToServer(pair->file_.path(), pair->serverUri());
        return pair;
    }

    std::string serverUri() const { return server_->uri("r08"); }
    PgServer &server() const { return *server_; }
    const TestDatabase &file() const { return file_; }

    // A connection with the database's user, not yet open.
    std::unique_ptr<db::Connection> connection(Backend backend) const {
        auto c = file_.connection();
        if (backend == Backend::Server)
            c->setDatabase(serverUri());
        return c;
    }

    std::unique_ptr<db::Connection> sessionConnection(Backend backend, double company = 1) const {
        auto c = file_.sessionConnection(company);
        if (backend == Backend::Server)
            c->setDatabase(serverUri());
        return c;
    }

private:
    BackendPair(std::unique_ptr<PgServer> server, const std::function<void(sqlite3 *)> &fill)
        : server_(std::move(server)), file_(fill) {}

    std::unique_ptr<PgServer> server_;
    TestDatabase file_;
};

// A test suite on one pair made for the whole suite from `Fill`; each test is skipped (or failed,
// when a server is required) without a server.
template <void (*Fill)(sqlite3 *)> class BackendPairSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            pair_ = BackendPair::make(Fill, whyNot_);
        } catch (const core::Exception &e) {
            whyNot_ = e.what();
            setupFailed_ = true;
        }
    }
    static void TearDownTestSuite() { pair_.reset(); }
    void SetUp() override {
        ASSERT_FALSE(setupFailed_) << whyNot_;
        R08_REQUIRE_PG_SERVER(pair_, whyNot_);
    }

    // The message of what `body` throws; "(no error)" when it throws nothing.
    static std::string errorOf(const std::function<void()> &body) {
        try {
            body();
        } catch (const core::Exception &e) {
            return e.what();
        }
        return "(no error)";
    }

    static inline std::unique_ptr<BackendPair> pair_;
    static inline std::string whyNot_;
    static inline bool setupFailed_ = false;
};

} // namespace r08::testing

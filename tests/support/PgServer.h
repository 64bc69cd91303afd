#pragma once

// A throw-away PostgreSQL server for one test program: a copy of a template cluster (made once
// per build tree), a unix socket in a private temporary folder, no TCP. Run as the `postgres` user
// when the tests run as root (the server refuses root). The administrator "postgres" reaches it
// through the socket without a password; every other user logs in with a SCRAM password.

#include <memory>
#include <string>

namespace r08::testing {

class PgServer {
public:
    // Starts a server with extra `settings` ("-c log_statement=all"); null, with the reason in
    // `whyNot`, when the server's programs are missing or it does not start.
    static std::unique_ptr<PgServer> start(std::string &whyNot, const std::string &settings = "");
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // postgres:///DATABASE?host=SOCKET_DIR&port=PORT
    std::string uri(const std::string &database) const;
    const std::string &socketDir() const { return dir_; }
    // What the server has written to its log so far.
    std::string log() const;

    // Stops the server as an administrator's fast shutdown does: every session is ended under its
    // statement. Returns once the server is down.
    void stop();
    // Starts the same cluster again after stop(); returns once it takes connections. Both throw
    // std::runtime_error with pg_ctl's output when it fails.
    void resume();
    bool running() const { return running_; }

    // Serves TCP on 127.0.0.1 too, at a free port, over TLS only, with the certificate and key
    // files given (copied for the server); users log in there by SCRAM password. Restarts the
    // server; its socket moves to the new port, which uri() follows. Throws std::runtime_error.
    void listenWithTls(const std::string &certificate, const std::string &key);
    // postgres://localhost:PORT/DATABASE, once listenWithTls has run.
    std::string tcpUri(const std::string &database) const;

private:
    PgServer(std::string bin, std::string dir, std::string options);
    bool run(const std::string &command, std::string &output) const;
    bool launch(std::string &output);

    std::string bin_;
    std::string dir_;
    std::string options_;
    int port_;
    bool running_ = false;
};

// True when a missing server must fail the tests rather than skip them (CI sets R08_REQUIRE_SERVER=1).
bool serverRequired();

} // namespace r08::testing

// In a test or SetUp: the suite's server, or the test skipped (failed when a server is required).
#define R08_REQUIRE_PG_SERVER(server, whyNot)                                                                \
    do {                                                                                                     \
        if (!(server)) {                                                                                     \
            if (::r08::testing::serverRequired())                                                            \
                FAIL() << "no database server: " << (whyNot);                                                \
            GTEST_SKIP() << "no database server (" << (whyNot) << "); the server tests were skipped";        \
        }                                                                                                    \
    } while (false)

// r08-host against an enterprise database, run as the desktop program would run it (offscreen).

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "database/ServerDatabase.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/PgServer.h"
#include "tests/support/Subprocess.h"

namespace r08 {
namespace {

using testing::kAccounts;

using testing::Outcome;

// Runs the host with the given options and environment; the password never on the command line.
Outcome runHost(const std::string &options, const std::string &password, const std::string &rolePassword) {
    return testing::runCommand("QT_QPA_PLATFORM=offscreen R08_DB_PASSWORD='" + password +
                               "' R08_ROLE_PASSWORD='" + rolePassword + "' " R08_HOST_PATH " " + options);
}

// Runs the host on a terminal of its own with no R08_DB_PASSWORD, typing `typed` at its prompt.
Outcome runHostOnATerminal(const std::vector<std::string> &options, const std::string &typed) {
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        if (!entry.starts_with("R08_DB_PASSWORD=") && !entry.starts_with("R08_ROLE_PASSWORD="))
            environment.emplace_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("R08_ROLE_PASSWORD=" + kAccounts.rolePassword);
    std::vector<std::string> arguments = {R08_HOST_PATH};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto pointers = [](std::vector<std::string> &texts) {
        std::vector<char *> list;
        for (std::string &text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char *> argv = pointers(arguments), envp = pointers(environment);

    Outcome out;
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return out;
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The typed line waits in the terminal's input until the prompt reads it.
    if (::write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        ADD_FAILURE() << "could not type at the terminal";
    char buffer[512];
    for (;;) { // the terminal reports an error once the host and its children are gone
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            out.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(Host, OpensTheReportModallyAndNonModallyAndExitsCleanly) {
    testing::TestDatabase db;
    const std::string base =
        "--server " + db.path() + " --user " + kAccounts.user + " --company 1 --close-when-shown";
    for (const std::string extra : {"", " --set-company 2", " --non-modal"}) {
        const Outcome out = runHost(base + extra, kAccounts.password, kAccounts.rolePassword);
        EXPECT_EQ(out.status, 0) << extra << ": " << out.output;
    }
}

// SERVER NAME=postgres://… opens the same window on a database server, and refuses the same way.
TEST(Host, OpensTheReportFromADatabaseServer) {
    std::string whyNot;
    const auto server = testing::PgServer::start(whyNot);
    R08_REQUIRE_PG_SERVER(server, whyNot);
    database::createServerDatabase(server->uri("r08"), kAccounts);
    const std::string base =
        "--server '" + server->uri("r08") + "' --user " + kAccounts.user + " --company 1 --close-when-shown";
    const Outcome out = runHost(base, kAccounts.password, kAccounts.rolePassword);
    EXPECT_EQ(out.status, 0) << out.output;
    const Outcome refused = runHost(base, "wrong-secret", kAccounts.rolePassword);
    EXPECT_NE(refused.output.find("DBSyncXE failed: ORA-01017: invalid username/password; logon denied"),
              std::string::npos)
        << refused.output;
}

TEST(Host, AWrongPasswordExitsWithTheDatabasesRefusal) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user + " --close-when-shown",
                                "wrong-secret", kAccounts.rolePassword);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("DBSyncXE failed: ORA-01017: invalid username/password; logon denied"),
              std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("wrong-secret"), std::string::npos);
}

// A value the block cannot carry as it stands is refused before the module is called: a line break
// would add keys; a character outside Windows-1252 (or a byte that is not UTF-8) would arrive as "?",
// opening another file or accepting any password of that length; a line past the module's bound.
TEST(Host, RefusesAValueTheParameterBlockCannotCarry) {
    testing::TestDatabase db;
    const std::string server = "--server " + db.path();
    const std::string user = " --user " + kAccounts.user;
    struct Case {
        std::string options;
        std::string password;
        const char *named;
        const char *refusal;
    };
    const char *lineBreak = "must not hold a line break";
    const char *codePage = "must hold only characters of Windows-1252";
    const Case cases[] = {
        {"--server '" + db.path() + "\nUSER NAME=x'" + user, kAccounts.password, "--server", lineBreak},
        {server + " --user '" + kAccounts.user + "\r'", kAccounts.password, "--user", lineBreak},
        {server + user + " --company '1\r\nSERVER NAME=x'", kAccounts.password, "--company", lineBreak},
        {server + user, kAccounts.password + "\r\nDEFAULT COMPANY=9", "R08_DB_PASSWORD", lineBreak},
        {"--server " + db.path() + ".\u0645\u0644\u0641" + user, kAccounts.password, "--server", codePage},
        {server + user, "senha-\U0001F404", "R08_DB_PASSWORD", codePage},
        {server + user, "senha-\xE7\xE3o", "R08_DB_PASSWORD", codePage}, // Windows-1252 bytes, not UTF-8
        {server + " --user '\u0141ukasz'", kAccounts.password, "--user", codePage},
        {"--server /tmp/" + std::string(8200, 'a') + user, kAccounts.password, "--server",
         "is longer than a line of the parameter block may be"},
    };
    for (const Case &c : cases) {
        const Outcome out = runHost(c.options + " --close-when-shown", c.password, kAccounts.rolePassword);
        EXPECT_EQ(out.status, 2) << c.named << ": " << out.output;
        EXPECT_NE(out.output.find(std::string(c.named) + " " + c.refusal), std::string::npos) << out.output;
        EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos) << out.output;
    }
}

// A password typed at the prompt is the only value that can carry a NUL byte: the module would read the
// block only up to it, so it is refused rather than cut.
TEST(Host, RefusesATypedPasswordWithANulByte) {
    testing::TestDatabase db;
    const std::vector<std::string> options = {"--server", db.path(), "--user", kAccounts.user,
                                              "--close-when-shown"};
    const Outcome typed = runHostOnATerminal(options, kAccounts.password + "\n");
    EXPECT_EQ(typed.status, 0) << typed.output;
    const Outcome cut = runHostOnATerminal(options, kAccounts.password + std::string("\0x\n", 3));
    EXPECT_EQ(cut.status, 2) << cut.output;
    EXPECT_NE(cut.output.find("R08_DB_PASSWORD must not hold a NUL byte"), std::string::npos) << cut.output;
}

// Characters of the code page travel unchanged: the database reached through a name with them.
TEST(Host, ANameInTheCodePageReachesTheModuleUnchanged) {
    testing::TestDatabase db;
    const std::filesystem::path named = db.folder() / "C\u00E2mara \u20AC.db";
    std::filesystem::create_symlink(db.path(), named);
    const Outcome out =
        runHost("--server '" + named.string() + "' --user " + kAccounts.user + " --close-when-shown",
                kAccounts.password, kAccounts.rolePassword);
    EXPECT_EQ(out.status, 0) << out.output;
}

TEST(Host, AMissingRolePasswordNamesTheSettingAndNoSecret) {
    testing::TestDatabase db;
    const Outcome out = runHost("--server " + db.path() + " --user " + kAccounts.user + " --close-when-shown",
                                kAccounts.password, "");
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("R08_ROLE_PASSWORD"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find(kAccounts.password), std::string::npos);
}

} // namespace
} // namespace r08

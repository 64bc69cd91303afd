/*
 * Starts and stops throwaway PostgreSQL servers for tests. start finds the server programs and
 * makes or reuses one initialised template cluster per build tree, guarded by a file lock. It
 * copies that cluster into a fresh private folder and launches it with pg_ctl, listening only on a
 * Unix socket in that folder. When the tests run as root, every server command runs as the
 * postgres user. running_ is set by launch and cleared by stop, and the destructor reads it to
 * decide whether to stop the server before removing the folder; listenWithTls restarts the server
 * on a free loopback TCP port.
 */
#include "tests/support/PgServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/Subprocess.h"

namespace r08::testing {

namespace fs = std::filesystem;

namespace {

constexpr int kPort = 5432; // with no TCP the port only names the socket file in the private folder

// A TCP port of 127.0.0.1 that nothing listens on now.
int freePort() {
    // Binding to port 0 lets the kernel pick a port, which getsockname reads back. The socket is
    // closed before returning, so the port is free only until something else takes it. Any failure
    // leaves the port at 0 and throws.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        close(s);
    if (port == 0)
        throw std::runtime_error("no free TCP port for the server");
    return port;
}

bool asRoot() {
    return geteuid() == 0;
}

// Runs `command` as the server's user.
std::string asServerUser(const std::string &command) {
    // The server refuses to run as root, so under root each command is run through runuser as the
    // postgres user.
    return asRoot() ? "runuser -u postgres -- " + command : command;
}

std::string trimmed(std::string text) {
    // Strips the trailing line break and spaces that command output ends with.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The Debian package's own bin directory (not on PATH), from pg_config.
std::string serverBinDir() {
    // pg_config's directory is tried first, but only if pg_config succeeded; the fixed Debian path
    // comes next. A directory counts only if it holds both initdb and pg_ctl, and the result is
    // empty when neither does.
    const Outcome config = runCommand("pg_config --bindir");
    for (const std::string &dir : {config.status == 0 ? trimmed(config.output) : std::string(),
                                   std::string("/usr/lib/postgresql/15/bin")})
        if (!dir.empty() && fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl"))
            return dir;
    return {};
}

// A private folder for the server, owned by the user it runs as.
std::string privateFolder(std::string &whyNot) {
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is passed as a writable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "r08-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        whyNot = "cannot make a temporary folder";
        return {};
    }
    // Under root the folder is handed to postgres; if that fails, the folder is removed and empty
    // text says so.
    if (asRoot() && runCommand("chown postgres: '" + pattern + "'").status != 0) {
        whyNot = "there is no postgres user to run the server as";
        fs::remove_all(pattern);
        return {};
    }
    return pattern;
}

// The template cluster of this build tree, made once under a lock that parallel test programs share.
std::string templateCluster(const std::string &bin, std::string &whyNot) {
    const std::string path = R08_PG_TEMPLATE_DIR;
    fs::create_directories(fs::path(path).parent_path());
    // The exclusive flock makes parallel test programs wait for each other here; the lock is
    // released when the descriptor is closed further down.
    const int lock = open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        whyNot = "cannot lock " + path + ".lock";
        if (lock >= 0)
            close(lock);
        return {};
    }
    // PG_VERSION marks a finished cluster, so a waiting program that finds it skips initdb.
    if (!fs::exists(path + "/PG_VERSION")) {
        // initdb runs in a private temporary folder, which the server's user can always reach.
        const std::string scratch = privateFolder(whyNot);
        if (!scratch.empty()) {
            const Outcome init = runCommand(asServerUser(
                bin +
                "/initdb --no-sync --auth-local=trust --auth-host=reject -U postgres -E UTF8 --locale=C "
                "--lc-ctype=C.UTF-8 -D '" +
                scratch + "/data'"));
            if (init.status != 0) {
                whyNot = "initdb failed: " + init.output;
            } else {
                // The administrator through the private socket only; every other user by SCRAM password.
                const Outcome hba = runCommand(asServerUser(
                    "sh -c \"printf 'local all postgres trust\\nlocal all all scram-sha-256\\n' > '" +
                    scratch + "/data/pg_hba.conf'\""));
                // Copying to .tmp and then renaming makes the template path appear only once the
                // copy is whole; a .tmp left by an interrupted run is removed first.
                fs::remove_all(path + ".tmp");
                if (hba.status != 0 || runCommand("cp -a '" + scratch + "/data' '" + path + ".tmp' && mv '" +
                                                  path + ".tmp' '" + path + "'")
                                               .status != 0)
                    whyNot = "cannot keep the template cluster in " + path;
            }
            // The scratch folder goes on success and on failure alike.
            fs::remove_all(scratch);
        }
    }
    close(lock);
    // The result is judged by the folder on disk, so a template made while this program waited for
    // the lock also counts.
    return fs::exists(path + "/PG_VERSION") ? path : std::string();
}

} // namespace

bool serverRequired() {
    const char *value = std::getenv("R08_REQUIRE_SERVER");
    // Only the exact value "1" makes the server required.
    return value && std::string(value) == "1";
}

// The server starts out on kPort, which without TCP only names the socket file.
PgServer::PgServer(std::string bin, std::string dir, std::string options)
    : bin_(std::move(bin)), dir_(std::move(dir)), options_(std::move(options)), port_(kPort) {
}

bool PgServer::run(const std::string &command, std::string &output) const {
    const Outcome out = runCommand(asServerUser(command));
    output = out.output;
    return out.status == 0;
}

std::unique_ptr<PgServer> PgServer::start(std::string &whyNot, const std::string &settings) {
    const std::string bin = serverBinDir();
    if (bin.empty()) {
        whyNot = "the PostgreSQL server programs (initdb, pg_ctl) are not installed; scripts/install-deps.sh "
                 "installs them";
        return nullptr;
    }
    const std::string templateDir = templateCluster(bin, whyNot);
    if (templateDir.empty())
        return nullptr;
    const std::string dir = privateFolder(whyNot);
    if (dir.empty())
        return nullptr;
    // An empty listen_addresses turns TCP off, and the durability settings are off for speed; the
    // caller's settings come last.
    const std::string options = "-c listen_addresses='' -c unix_socket_directories='" + dir + "' -p " +
                                std::to_string(kPort) +
                                " -c fsync=off -c synchronous_commit=off -c full_page_writes=off " + settings;
    // From here on the folder belongs to the server object, whose destructor removes it on every
    // early return below.
    std::unique_ptr<PgServer> server(new PgServer(bin, dir, options));
    // cp -a keeps the template's owner, the server's user.
    if (runCommand("cp -a '" + templateDir + "' '" + dir + "/data'").status != 0) {
        whyNot = "cannot copy the template cluster";
        return nullptr;
    }
    std::string output;
    if (!server->launch(output)) {
        whyNot = "the server did not start: " + output;
        // pg_ctl may give up waiting on a postmaster that runs on: stopped before its folder goes.
        std::string ignored;
        server->run(bin + "/pg_ctl -D '" + dir + "/data' -m immediate -s stop", ignored);
        return nullptr;
    }
    return server;
}

// -w makes pg_ctl wait until the server accepts connections, and running_ records whether it did.
bool PgServer::launch(std::string &output) {
    running_ =
        run(bin_ + "/pg_ctl -D '" + dir_ + "/data' -l '" + dir_ + "/log' -w -s -o \"" + options_ + "\" start",
            output);
    return running_;
}

// Fast mode ends open sessions. On failure it throws with running_ still true, so the destructor
// will try to stop the server again.
void PgServer::stop() {
    std::string output;
    if (!run(bin_ + "/pg_ctl -D '" + dir_ + "/data' -m fast -w -s stop", output))
        throw std::runtime_error("the server did not stop: " + output);
    running_ = false;
}

// Reuses the options as they stand, so TLS settings added earlier survive a restart.
void PgServer::resume() {
    std::string output;
    if (!launch(output))
        throw std::runtime_error("the server did not start again: " + output);
}

// The server is stopped first because the new certificate, key and pg_hba line take effect only on
// the next start. Each call appends another hostssl line.
void PgServer::listenWithTls(const std::string &certificate, const std::string &key) {
    stop();
    // The key must belong to the server's user and be readable by it alone.
    const std::string copy =
        "cp '" + certificate + "' '" + dir_ + "/server.crt' && cp '" + key + "' '" + dir_ +
        "/server.key' && chmod 600 '" + dir_ + "/server.key'" +
        (asRoot() ? " && chown postgres: '" + dir_ + "/server.crt' '" + dir_ + "/server.key'" : "");
    const Outcome copied = runCommand(copy);
    std::string output;
    if (copied.status != 0 ||
        !run("sh -c \"echo 'hostssl all all 127.0.0.1/32 scram-sha-256' >> '" + dir_ + "/data/pg_hba.conf'\"",
             output))
        throw std::runtime_error("cannot set the server up for TLS: " + copied.output + output);
    // port_ changes here, so tcpUri and uri name the new port from now on.
    port_ = freePort();
    options_ += " -p " + std::to_string(port_) +
                " -c listen_addresses='127.0.0.1' -c ssl=on -c ssl_cert_file='" + dir_ +
                "/server.crt' -c ssl_key_file='" + dir_ + "/server.key'";
    resume();
}

// Names a TCP address only after listenWithTls; before it, the port has no TCP listener.
std::string PgServer::tcpUri(const std::string &database) const {
    return "postgres://localhost:" + std::to_string(port_) + "/" + database;
}

// Runs even after a failed stop: a std::runtime_error from stop is swallowed and the folder is
// removed regardless.
PgServer::~PgServer() {
    try {
        if (running_)
            stop();
    } catch (const std::runtime_error &) {
        // the folder goes all the same
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

// Returns the server's log file, or empty text if there is none.
std::string PgServer::log() const {
    std::ifstream in(dir_ + "/log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Passes the socket folder as the host and the port that names the socket file within it.
std::string PgServer::uri(const std::string &database) const {
    return "postgres:///" + database + "?host=" + dir_ + "&port=" + std::to_string(port_);
}

} // namespace r08::testing

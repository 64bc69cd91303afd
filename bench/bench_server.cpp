// The data phase of a report run on the demo day's busiest line (5,000 carcasses), through the
// report form as the module runs it, on a database server holding the same rows (a throw-away
// server, db create --server and db copy of the demo file), against the same run on the embedded
// database file measured in the same process. Skipped when no server can be started.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/DemoDay.h"
#include "bench/FormOnDemoDay.h"
#include "database/ServerDatabase.h"
#include "platform/core/Exception.h"
#include "tests/support/PgServer.h"

namespace {

using namespace r08;

struct ServerDay {
    std::unique_ptr<bench::DemoDay> day;
    std::unique_ptr<testing::PgServer> server;
    std::unique_ptr<bench::FormOnDemoDay> onFile, onServer;
    std::string error;

    ServerDay() {
        try {
            day = std::make_unique<bench::DemoDay>("r08-bench-server");
            server = testing::PgServer::start(error);
            if (!server)
                return;
            const std::string uri = server->uri("r08");
            database::createServerDatabase(uri, bench::kAccounts);
            database::copyToServer(day->path(), uri);
            onFile = std::make_unique<bench::FormOnDemoDay>(day->path());
            onServer = std::make_unique<bench::FormOnDemoDay>(uri);
            if (onServer->line() != onFile->line())
                error = "the busiest line differs between the back ends";
        } catch (const std::exception &e) {
            error = e.what();
        }
    }
    ~ServerDay() {
        onServer.reset();
        onFile.reset();
        server.reset();
    }
};

ServerDay &serverDay() {
    static ServerDay d;
    return d;
}

void run(benchmark::State &state, std::unique_ptr<bench::FormOnDemoDay> ServerDay::*side) {
    ServerDay &d = serverDay();
    if (!d.error.empty() || !(d.*side)) {
        state.SkipWithError(d.error.empty() ? "no database server" : d.error.c_str());
        return;
    }
    for (auto _ : state)
        (d.*side)->run();
}

void ServerDataPhase_Floor_Embedded(benchmark::State &state) { run(state, &ServerDay::onFile); }
BENCHMARK(ServerDataPhase_Floor_Embedded)->Unit(benchmark::kMillisecond);

void ServerDataPhase_OnTheServer(benchmark::State &state) { run(state, &ServerDay::onServer); }
BENCHMARK(ServerDataPhase_OnTheServer)->Unit(benchmark::kMillisecond);

} // namespace

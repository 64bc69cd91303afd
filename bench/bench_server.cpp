// The data phase of a report run on the demo day's busiest line (5,000 carcasses) on a database
// server holding the same rows (a throw-away server, db create --server and db copy of the demo
// file), against the same run on the embedded database file, in the same process:
// - ServerDataPhase_Interleaved: through the report form as the module runs it, the two back ends
//   taking turns (server, file, server, file, …; bench/Interleaved.h); the ratio is the median of each
//   pair's ratio, so that a change of the machine's load between runs weighs on both sides of a pair
//   alike. Its processor times are this process's only, not the server's.
// - Server_Desks/<back end>/N: N desks at once, each on its own thread with its own connection
//   made as the module connects, each running the window's data phase; runs per second, median and
//   95th-percentile latency of a data phase, median connect time, the machine's load average.
// Skipped when no server can be started.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/DemoDay.h"
#include "bench/DeskDataPhase.h"
#include "bench/FormOnDemoDay.h"
#include "bench/Interleaved.h"
#include "database/ServerDatabase.h"
#include "platform/core/Exception.h"
#include "tests/support/PgServer.h"

namespace {

using namespace r08;
using Clock = std::chrono::steady_clock;

struct ServerDay {
    std::unique_ptr<bench::DemoDay> day;
    std::unique_ptr<testing::PgServer> server;
    std::string uri;
    std::unique_ptr<bench::FormOnDemoDay> onFile, onServer;
    std::string error;

    ServerDay() {
        try {
            day = std::make_unique<bench::DemoDay>("r08-bench-server");
            server = testing::PgServer::start(error);
            if (!server)
                return;
            uri = server->uri("r08");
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

bool ready(benchmark::State &state, const ServerDay &d) {
    if (d.error.empty() && d.onServer)
        return true;
    state.SkipWithError(d.error.empty() ? "no database server" : d.error.c_str());
    return false;
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value below which `share` of the values lie (nearest rank).
double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

void ServerDataPhase_Interleaved(benchmark::State &state) {
    ServerDay &d = serverDay();
    if (!ready(state, d))
        return;
    bench::interleave(state, {"server", [&](bench::Figures &) { d.onServer->run(); }},
                      {"embedded", [&](bench::Figures &) { d.onFile->run(); }});
}
BENCHMARK(ServerDataPhase_Interleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// N desks at once; each connects, then runs the data phase enough times for the whole round to hold
// at least 16 runs.
void Server_Desks(benchmark::State &state, bool onServer) {
    ServerDay &d = serverDay();
    if (!ready(state, d))
        return;
    const int desks = static_cast<int>(state.range(0));
    const int runsPerDesk = std::max(2, 16 / desks);
    const std::string database = onServer ? d.uri : d.day->path();
    const double line = d.onFile->line();
    std::vector<double> latencies, connects;
    std::mutex mutex;
    std::atomic<int> failures = 0;
    std::string failure;
    double wall = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < desks; ++i)
            threads.emplace_back([&] {
                try {
                    bench::DeskDataPhase desk(database);
                    const double connect = desk.connect();
                    std::vector<double> mine;
                    for (int r = 0; r < runsPerDesk; ++r) {
                        const auto run = Clock::now();
                        desk.run(line);
                        mine.push_back(seconds(run));
                    }
                    std::lock_guard lock(mutex);
                    connects.push_back(connect);
                    latencies.insert(latencies.end(), mine.begin(), mine.end());
                } catch (const std::exception &e) {
                    std::lock_guard lock(mutex);
                    ++failures;
                    failure = e.what();
                }
            });
        for (auto &t : threads)
            t.join();
        wall += seconds(start);
    }
    if (failures > 0) {
        state.SkipWithError((std::to_string(failures.load()) + " desk(s) failed: " + failure).c_str());
        return;
    }
    state.counters["runs_per_s"] = static_cast<double>(latencies.size()) / wall;
    state.counters["p50_ms"] = percentile(latencies, 0.5) * 1e3;
    state.counters["p95_ms"] = percentile(latencies, 0.95) * 1e3;
    state.counters["connect_ms"] = percentile(connects, 0.5) * 1e3;
    state.counters["runs"] = static_cast<double>(latencies.size());
    state.counters["load"] = bench::loadAverage();
}
BENCHMARK_CAPTURE(Server_Desks, embedded, false)
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(Server_Desks, server, true)
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

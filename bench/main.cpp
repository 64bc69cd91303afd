// Runs the benchmarks, then prints each figure as a ratio to the floor of its group, measured in the
// same run. A group is the name's text before the first '_'; its floor is named "<group>_Floor_...".
// A benchmark that measures its own ratio (its two sides in turns, a `ratio` counter) or a child
// process's memory (`peak_mb`) is listed apart with its counters.
//
// With --r08_child=MODE --r08_database=PATH the program is a benchmark's child process instead
// (bench/PeakMemory.h).

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/PeakMemory.h"
#include "bench/ProcessEnd.h"

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark; without, the single run does.
        for (const auto &r : runs) {
            if (r.error_occurred || (r.run_type != Run::RT_Iteration && r.aggregate_name != "median"))
                continue;
            if (r.counters.contains("ratio") || r.counters.contains("peak_mb"))
                ownFigures_[r.run_name.function_name + "/" + r.run_name.args] = r.counters;
            else if (r.run_type != Run::RT_Iteration || !times_.contains(r.run_name.function_name))
                times_[r.run_name.function_name] = r.GetAdjustedRealTime() * unitToMicroseconds(r.time_unit);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::map<std::string, double> floors;
        for (const auto &[name, time] : times_)
            if (name.find("_Floor_") != std::string::npos)
                floors[group(name)] = time;
        std::cout << "\nratios to the floor of each group (median real time):\n";
        for (const auto &[name, time] : times_) {
            std::cout << "  " << name << ": " << time << " us";
            if (const auto it = floors.find(group(name)); it != floors.end() && it->second > 0)
                std::cout << ", " << time / it->second << " x floor";
            std::cout << "\n";
        }
        if (ownFigures_.empty())
            return;
        std::cout << "\nmeasured in one process (ratio: median of the per-pair ratios), or in a child:\n";
        for (const auto &[name, counters] : ownFigures_) {
            std::cout << "  " << name << ":";
            for (const auto &[counter, value] : counters)
                std::cout << " " << counter << "=" << static_cast<double>(value);
            std::cout << "\n";
        }
    }

private:
    static std::string group(const std::string &name) { return name.substr(0, name.find('_')); }
    static double unitToMicroseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            return 1e6;
        }
        return 1;
    }
    std::map<std::string, double> times_;
    std::map<std::string, benchmark::UserCounters> ownFigures_;
};

std::vector<std::function<void()>> &releases() {
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

void r08::bench::atProgramEnd(std::function<void()> release) {
    releases().push_back(std::move(release));
}

void r08::bench::releaseAtProgramEnd() {
    while (!releases().empty()) {
        const std::function<void()> release = std::move(releases().back());
        releases().pop_back();
        release();
    }
}

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--r08_child=measure") == 0)
        return r08::bench::measureMain(argc - 2, argv + 2);
    std::string child, database;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--r08_child=", 12) == 0)
            child = argv[i] + 12;
        else if (std::strncmp(argv[i], "--r08_database=", 15) == 0)
            database = argv[i] + 15;
    }
    if (!child.empty())
        return r08::bench::childMain(child, database);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    r08::bench::releaseAtProgramEnd();
    benchmark::Shutdown();
    return 0;
}

// Runs the benchmarks, then prints each figure as a ratio to the floor of its group, measured in the
// same run. A group is the name's text before the first '_'; its floor is named "<group>_Floor_...".

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark; without, the single run does.
        for (const auto &r : runs)
            if (r.run_type == Run::RT_Iteration ? !times_.contains(r.run_name.function_name)
                                                : r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedRealTime() * unitToMicroseconds(r.time_unit);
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
    }

private:
    static std::string group(const std::string &name) { return name.substr(0, name.find('_')); }
    static double unitToMicroseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1;
        case benchmark::kMillisecond: return 1e3;
        case benchmark::kSecond: return 1e6;
        }
        return 1;
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

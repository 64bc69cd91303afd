#pragma once

// Two ways of doing the same work measured in turns in one process (A, B, A, B, …): each pair runs
// close together in time, so a change of the machine's load between pairs weighs on both sides alike,
// and the median of the per-pair ratios is steadier than a ratio of two benchmarks run one after the
// other. Each side may add named figures of its own per run (a phase's milliseconds, a statement's);
// a figure both sides give gets its own per-pair ratio.
//
// Counters (medians over the pairs): `<a>_ms`, `<b>_ms` (wall), `<a>_cpu_ms`, `<b>_cpu_ms` (the
// process's processor time), `ratio` and `cpu_ratio` (A ÷ B), each figure as `<side>_<name>` and, when
// both sides give it, `<name>_ratio`; `load`, the machine's load average at the end. The benchmark's
// own time is the pair's wall time (manual time).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace r08::bench {

// A side's own figures of one run, by name.
using Figures = std::map<std::string, double>;

struct Side {
    std::string name;
    std::function<void(Figures &)> run;
};

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace detail {

struct Runs {
    std::vector<double> wall, cpu;
    std::map<std::string, std::vector<double>> figures;

    Figures once(const Side &side) {
        Figures mine;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        side.run(mine);
        cpu.push_back(processCpuSeconds() - cpuStart);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (const auto &[name, value] : mine)
            figures[name].push_back(value);
        return mine;
    }
};

} // namespace detail

// Runs `a` and `b` in turns, once each per iteration of `state` (give the benchmark `UseManualTime()`
// and a fixed number of iterations). `aside`, when it has work, runs after each pair outside the pair's
// time: it measures alone a part a side cannot time inside its own run (a phase interleaved with
// another); its counters are named as a side's.
inline void interleave(benchmark::State &state, const Side &a, const Side &b, const Side &aside = {}) {
    detail::Runs runsA, runsB, runsAside;
    std::vector<double> ratios, cpuRatios;
    std::map<std::string, std::vector<double>> figureRatios;
    for (auto _ : state) {
        const Figures fa = runsA.once(a);
        const Figures fb = runsB.once(b);
        ratios.push_back(runsA.wall.back() / runsB.wall.back());
        cpuRatios.push_back(runsA.cpu.back() / runsB.cpu.back());
        for (const auto &[name, value] : fa)
            if (const auto it = fb.find(name); it != fb.end() && it->second > 0)
                figureRatios[name].push_back(value / it->second);
        state.SetIterationTime(runsA.wall.back() + runsB.wall.back());
        if (aside.run)
            runsAside.once(aside);
    }
    for (const auto &[side, runs] :
         {std::pair{&a, &runsA}, std::pair{&b, &runsB}, std::pair{&aside, &runsAside}}) {
        if (runs->wall.empty())
            continue;
        state.counters[side->name + "_ms"] = median(runs->wall) * 1e3;
        state.counters[side->name + "_cpu_ms"] = median(runs->cpu) * 1e3;
        for (const auto &[name, values] : runs->figures)
            state.counters[side->name + "_" + name] = median(values);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
    for (const auto &[name, values] : figureRatios)
        state.counters[name + "_ratio"] = median(values);
    state.counters["load"] = loadAverage();
}

} // namespace r08::bench

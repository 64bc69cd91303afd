#pragma once

// A program run as a child process and measured from outside: its peak resident memory (the kernel's
// ru_maxrss, through wait4), its processor time and its wall time. The child's standard output is
// thrown away and its error output kept in a file, for the message of a failed run.
//
// A process's ru_maxrss also counts the memory of the process it replaced at exec, and a child spawned
// from the benchmark program starts as a copy of it (hundreds of megabytes once a big day's documents
// are in memory). So the program measured is started by a small launcher, this program again with
// `--r08_child=measure` before it has done any work, which reports the figures on its output.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace r08::bench {

struct ChildRun {
    bool ok = false;
    std::string error;     // why the run failed: its error output, or how it ended
    double peakMb = 0;     // peak resident memory
    double cpuSeconds = 0; // user and system
    double wallSeconds = 0;
};

namespace detail {

inline std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> out;
    for (std::string &t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

struct Ended {
    int status = 0;
    rusage usage{};
};

// Starts `argv` (its program first) with standard output to `out` and, when given, error output to
// `errors`; waits for its end.
inline std::optional<Ended> spawnAndWait(std::vector<std::string> argv, std::vector<std::string> environment,
                                         const std::string &out, const std::string &errors) {
    std::vector<char *> args = pointers(argv), env = pointers(environment);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&files);
    Ended ended;
    if (spawned != 0 || wait4(pid, &ended.status, 0, &ended.usage) != pid)
        return std::nullopt;
    return ended;
}

inline std::string fileText(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace detail

// The launcher's side: runs `argv` and prints its peak memory (kB), processor seconds and exit status.
inline int measureMain(int argc, char **argv) {
    if (argc < 1)
        return 2;
    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e)
        environment.emplace_back(*e);
    const auto ended =
        detail::spawnAndWait(std::vector<std::string>(argv, argv + argc), environment, "/dev/null", {});
    if (!ended)
        return 2;
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    std::cout << ended->usage.ru_maxrss << " "
              << seconds(ended->usage.ru_utime) + seconds(ended->usage.ru_stime) << " " << ended->status
              << "\n";
    return 0;
}

// Runs `program` with `args` and the caller's environment plus `extraEnvironment` ("NAME=value"),
// through the launcher `self` (this program); `scratch` names the launcher's report and the child's
// error output (`scratch`.out, `scratch`.err).
inline ChildRun runChild(const std::string &self, const std::string &program,
                         const std::vector<std::string> &args,
                         const std::vector<std::string> &extraEnvironment, const std::string &scratch) {
    std::vector<std::string> argv{self, "--r08_child=measure", program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment(extraEnvironment);
    for (char **e = environ; *e; ++e)
        environment.emplace_back(*e);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const auto ended = detail::spawnAndWait(argv, environment, scratch + ".out", scratch + ".err");
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long peakKb = 0;
    int status = -1;
    std::istringstream report(detail::fileText(scratch + ".out"));
    if (!ended || !WIFEXITED(ended->status) || WEXITSTATUS(ended->status) != 0 ||
        !(report >> peakKb >> run.cpuSeconds >> status)) {
        run.error = "cannot run " + program + " under the launcher";
        return run;
    }
    run.peakMb = static_cast<double>(peakKb) / 1024; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) {
        run.error = detail::fileText(scratch + ".err");
        if (run.error.empty())
            run.error = program + " ended with status " + std::to_string(status);
    }
    return run;
}

// The benchmark program's own child runs, chosen by `--r08_child=MODE` with `--r08_database=PATH`
// ("measure" is the launcher, above): "open" makes the report form on the day and ends (the program's
// baseline), "preview" also runs the report from "Visualiza" to the preview's first page, "sides" runs both
// sides of Job_Interleaved once (for a profiler). Returns the exit status.
int childMain(const std::string &mode, const std::string &database);

} // namespace r08::bench

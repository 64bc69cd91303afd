#pragma once

// Runs a shell command as a user would, and keeps its exit status and everything it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace r08::testing {

struct Outcome {
    int status = -1; // the exit status, -1 when the command did not exit normally
    std::string output;
};

inline Outcome runCommand(const std::string &command) {
    Outcome out;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out.output += buffer.data();
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

} // namespace r08::testing

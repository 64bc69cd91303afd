#pragma once

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace r08::tools {

// Options of the form --name VALUE (repeatable ones collected in order) and switches (--name alone).
struct Options {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> named;

    std::string get(const std::string &name, const std::string &fallback = {}) const {
        const auto it = named.find(name);
        return it == named.end() ? fallback : it->second;
    }
    bool has(const std::string &name) const { return named.contains(name); }
};

// False, with a message naming `command`, for an unknown option or one without its value.
inline bool parseOptions(const std::vector<std::string> &args, const std::vector<std::string> &known,
                         Options &out, std::ostream &err, const char *command,
                         const std::vector<std::string> &switches = {}) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.rfind("--", 0) != 0) {
            out.positional.push_back(a);
            continue;
        }
        if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
            out.named.emplace(a, "");
            continue;
        }
        if (std::find(known.begin(), known.end(), a) == known.end()) {
            err << command << ": unknown option " << a << "\n";
            return false;
        }
        if (i + 1 >= args.size()) {
            err << command << ": " << a << " needs a value\n";
            return false;
        }
        out.named.emplace(a, args[++i]);
    }
    return true;
}

} // namespace r08::tools

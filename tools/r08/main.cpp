// r08: the command-line tool of the report project.
#include <iostream>
#include <string>
#include <vector>

#include "tools/r08/Commands.h"

namespace {

void usage(std::ostream &out) {
    out << "usage:\n"
           "  r08 db translate (--file FILE | --statement SQL)\n"
           "      Translates one Oracle statement and prints the SQLite text and the result columns.\n";
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "db" && args[1] == "translate")
        return r08::tools::dbTranslate({args.begin() + 2, args.end()}, std::cout, std::cerr);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        usage(std::cout);
        return 0;
    }
    std::cerr << "r08: unknown command";
    for (const auto &a : args)
        std::cerr << ' ' << a;
    std::cerr << "\n";
    usage(std::cerr);
    return 2;
}

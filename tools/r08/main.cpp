// r08: the command-line tool of the report project.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/r08/Allocator.h"
#include "tools/r08/CheckedOutput.h"
#include "tools/r08/Commands.h"

namespace {

// Printed to standard output for --help, and to the error stream after an unknown command.
void usage(std::ostream &out) {
    out << "usage:\n"
           "  r08 --help | -h\n"
           "      Prints this text.\n"
           "  r08 db translate (--file FILE | --statement SQL) [--dialect sqlite|postgres]\n"
           "      Translates one Oracle statement; prints the SQLite (default) or PostgreSQL text, result\n"
           "      columns and parameters.\n"
           "  r08 db create PATH [--seed demo|empty] [--carcasses N] [--days D] [--rng-seed S]\n"
           "                [--password-cost interactive|minimum]\n"
           "      Creates an enterprise database file, with the demo days (default) or no rows. The user,\n"
           "      its password and the role password come from R08_DB_USER, R08_DB_PASSWORD and\n"
           "      R08_ROLE_PASSWORD. The minimum password cost is for throw-away databases only.\n"
           "  r08 db create --server URI [--password-cost interactive|minimum]\n"
           "      Creates the enterprise schemas in the server database URI names "
           "(postgres:///r08?host=DIR),\n"
           "      making the database when it is missing; the accounts come from the same variables.\n"
           "  r08 db copy FILE URI\n"
           "      Copies every enterprise table of a database file to the server, replacing its rows.\n"
           "  r08 db sql --server PATH|URI (--file FILE | --statement SQL) [--param NAME=TYPE:VALUE ...]\n"
           "             [--company N] [--format table|csv|json]\n"
           "      Connects as the report module does (role, language parameters, company) and runs one\n"
           "      statement. TYPE is float, int, date (DD/MM/YYYY) or text.\n"
           "  r08 db set-clock-offset PATH SECONDS\n"
           "      Moves the database server's clock away from the local one.\n"
           "  r08 report pdf --server PATH|URI --line N --date DD/MM/YYYY --out FILE [--company N]\n"
           "                 [--destination CODE ...] [--lot N ...] [--chamber CODE ...]\n"
           "                 [--with-sequestration] [--signatures] [--without-conforme-para]\n"
           "      Runs the cold-chamber mapping report as the report window does and writes it to a PDF "
           "file.\n"
           "  r08 report archive ...   (the options of report pdf)\n"
           "      Writes the generated report to an archive file (.raf): pages, pictures, fonts and data,\n"
           "      to be reopened without the database.\n"
           "  r08 report xlsx ...      (the options of report pdf)\n"
           "      Writes the report's data to a spreadsheet: one row per carcass line printed, with its\n"
           "      chamber's values, then the summary rows.\n"
           "  r08 report open FILE [--out OUT.pdf|OUT.xlsx|OUT.raf]\n"
           "      Reads an archive and writes it, exactly as generated, to the file OUT names by its\n"
           "      extension; without --out shows it in the preview window.\n"
           "environment:\n"
           "  R08_DB_USER, R08_DB_PASSWORD, R08_ROLE_PASSWORD\n"
           "      The accounts of db create, and the login of db sql and report pdf, archive and xlsx.\n"
           "      Secrets are never taken from the command line.\n"
           "  PGUSER, PGPASSWORD (or ~/.pgpass)\n"
           "      The server's administrator for db create --server and db copy (user postgres if unset).\n"
           "exit status: 0 done, 1 refused by the database, the translator or the file system, 2 a wrong\n"
           "command line.\n";
}

} // namespace

namespace {

using Command = int (*)(const std::vector<std::string> &, std::ostream &, std::ostream &);

// Runs one command with its output checked: an output that could not be written, or a failure that
// escaped the command, ends with one line on the error stream and exit code 1, never as a success
// or an abort.
int runChecked(const std::string &name, Command command, const std::vector<std::string> &args) {
    // Commands write results to `out`, which goes through the checked standard output, and write
    // their messages straight to std::cerr.
    r08::tools::CheckedOutput checked(STDOUT_FILENO);
    std::ostream out(&checked);
    // Starts at 1, so a command that throws ends with 1.
    int status = 1;
    try {
        status = command(args, out, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << name << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << name << ": stopped by an unexpected failure\n";
    }
    // Bytes still buffered may fail only when they are flushed, so the flush comes before the
    // failure is read.
    out.flush();
    if (!checked.failure().empty()) {
        std::cerr << name << ": cannot write the output: " << checked.failure() << "\n";
        // A write failure turns a success into 1 but keeps any status that is already non-zero; a
        // command that returned 2 still ends with 2.
        return status == 0 ? 1 : status;
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    // Called before the arguments are copied or any command runs.
    r08::tools::keepFreedMemory();
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::map<std::string, Command> commands = {{"translate", r08::tools::dbTranslate},
                                                     {"create", r08::tools::dbCreate},
                                                     {"sql", r08::tools::dbSql},
                                                     {"set-clock-offset", r08::tools::dbSetClockOffset},
                                                     {"copy", r08::tools::dbCopy}};
    // Checked before the general table because "create" is also there and would otherwise go to
    // dbCreate. `r08 db create --server URI` reaches dbCreateServer with {"--server", "URI"}.
    if (args.size() >= 2 && args[0] == "db" && args[1] == "create" && r08::tools::isServerCreate(args))
        return runChecked("r08 db create", r08::tools::dbCreateServer, {args.begin() + 2, args.end()});
    // The name passed, such as "r08 db copy", is the prefix of runChecked's own messages.
    if (args.size() >= 2 && args[0] == "db" && commands.contains(args[1]))
        return runChecked("r08 db " + args[1], commands.at(args[1]), {args.begin() + 2, args.end()});
    const std::map<std::string, Command> reportCommands = {{"pdf", r08::tools::reportPdf},
                                                           {"archive", r08::tools::reportArchive},
                                                           {"xlsx", r08::tools::reportXlsx},
                                                           {"open", r08::tools::reportOpen}};
    if (args.size() >= 2 && args[0] == "report" && reportCommands.contains(args[1]))
        return runChecked("r08 report " + args[1], reportCommands.at(args[1]),
                          {args.begin() + 2, args.end()});
    // Help is given only when it is the sole argument; `r08 -h x` is an unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        usage(std::cout);
        // Help also ends with 1 when standard output cannot be written.
        return std::cout.flush() ? 0 : 1;
    }
    // The whole command line is echoed back, followed by the usage on the error stream, and the
    // exit status is 2.
    std::cerr << "r08: unknown command";
    for (const auto &a : args)
        std::cerr << ' ' << a;
    std::cerr << "\n";
    usage(std::cerr);
    return 2;
}

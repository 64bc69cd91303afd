// The database server's commands: make the enterprise database on a server, copy a file's rows to it.
#include <algorithm>

#include "database/ServerDatabase.h"
#include "platform/core/Exception.h"
#include "tools/r08/Commands.h"
#include "tools/r08/Options.h"

namespace r08::tools {

// Any argument equal to "--server" sends `db create` to the server variant, wherever it stands
// after the two command words.
bool isServerCreate(const std::vector<std::string> &args) {
    return std::ranges::find(args, "--server") != args.end();
}

int dbCreateServer(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Options o;
    // No switches are accepted; the password cost is "interactive" unless --password-cost names
    // another.
    if (!parseOptions(args, {"--server", "--password-cost"}, o, err, "r08 db create"))
        return 2;
    if (!o.positional.empty()) {
        err << "r08 db create: --server URI takes no file path\n";
        return 2;
    }
    const std::optional<database::DatabaseAccounts> accounts =
        newAccounts(o.get("--password-cost", "interactive"), err);
    // A null result ends with 2, without a message from here.
    if (!accounts)
        return 2;
    try {
        database::createServerDatabase(o.get("--server"), *accounts);
    } catch (const core::Exception &e) {
        err << "r08 db create: " << e.what() << "\n";
        return 1;
    }
    out << "created the enterprise schemas in " << o.get("--server")
        << " (empty; r08 db copy FILE URI fills them)\n";
    return 0;
}

int dbCopy(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.size() != 2) {
        err << "r08 db copy: give FILE and URI\n";
        return 2;
    }
    try {
        long long rows = 0;
        // One entry per copied table, with its row count in the file and on the server. The first
        // table whose counts differ ends the command with 1 after its line is printed, and no
        // total is printed.
        const auto copied = database::copyToServer(args[0], args[1]);
        for (const auto &table : copied) {
            out << table.table << ": " << table.serverRows << " row(s)\n";
            rows += table.serverRows;
            if (table.fileRows != table.serverRows) {
                err << "r08 db copy: " << table.table << " has " << table.fileRows
                    << " row(s) in the file but " << table.serverRows << " on the server\n";
                return 1;
            }
        }
        out << "copied " << rows << " row(s) of " << copied.size() << " tables\n";
    } catch (const core::Exception &e) {
        err << "r08 db copy: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace r08::tools

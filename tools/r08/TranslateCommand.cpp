/*
 * Translates one statement, given inline or read from a file, into SQLite or PostgreSQL text and
 * prints it with its result columns and parameters. readDialect first removes --dialect and its
 * value from a copy of the arguments, so readStatement sees only the two arguments that remain.
 * The SQLite text is translated against the enterprise catalog as it is; the PostgreSQL text is
 * translated against a catalog that keeps the same tables under their server schemas, built once.
 * Command-line errors give 2 and translation errors give 1.
 */
#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/sql/TranslateError.h"
#include "platform/sql/Translator.h"
#include "tools/r08/Commands.h"

namespace r08::tools {

namespace {

bool readStatement(const std::vector<std::string> &args, std::string &sql, std::ostream &err) {
    // --dialect has already been removed, so `--statement X --dialect postgres` also arrives here
    // as exactly two arguments.
    if (args.size() != 2 || (args[0] != "--file" && args[0] != "--statement")) {
        err << "r08 db translate: give exactly one of --file FILE or --statement SQL\n";
        return false;
    }
    if (args[0] == "--statement") {
        sql = args[1];
        return true;
    }
    // Binary mode takes the file's bytes unchanged, with no line-ending translation.
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
        err << "r08 db translate: cannot read file '" << args[1] << "'\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sql = text.str();
    return true;
}

// Takes "--dialect postgres|sqlite" out of `args`; sqlite when not given.
bool readDialect(std::vector<std::string> &args, sql::Dialect &dialect, std::ostream &err) {
    // Only the first --dialect is taken out; a second one stays in `args`, and readStatement
    // refuses the count.
    const auto it = std::find(args.begin(), args.end(), "--dialect");
    if (it == args.end())
        return true;
    // --dialect as the last argument has no value and gets the same message as an unknown dialect.
    const std::optional<sql::Dialect> d = it + 1 == args.end() ? std::nullopt : sql::parseDialect(*(it + 1));
    if (!d) {
        err << "r08 db translate: --dialect takes postgres or sqlite\n";
        return false;
    }
    dialect = *d;
    args.erase(it, it + 2);
    return true;
}

} // namespace

int dbTranslate(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err) {
    std::vector<std::string> args = arguments;
    sql::Dialect dialect = sql::Dialect::Sqlite;
    std::string sql;
    if (!readDialect(args, dialect, err) || !readStatement(args, sql, err))
        return 2;
    try {
        // A server stores the same tables under their own schemas.
        static const sql::MemoryCatalog serverCatalog = sql::storedOnServer(database::enterpriseCatalog());
        const sql::Catalog &catalog =
            dialect == sql::Dialect::Sqlite ? database::enterpriseCatalog() : serverCatalog;
        const sql::Translation t = sql::translateStatement(sql, catalog, dialect);
        switch (t.kind) {
        case sql::Translation::Kind::Query:
        case sql::Translation::Kind::Modify:
            out << t.text << "\n";
            break;
        case sql::Translation::Kind::Call:
            // Each call prints either its own SQL or a comment naming the routine and the
            // arguments it would take.
            for (const auto &call : t.calls) {
                if (!call.callSql.empty())
                    out << call.callSql << "\n";
                else
                    out << "-- call " << call.routine->name
                        << (call.argumentsSql.empty() ? "" : " with the values of: " + call.argumentsSql)
                        << "\n";
            }
            break;
        case sql::Translation::Kind::SetRole:
            out << "-- enable role " << t.role << " (password not shown)\n";
            break;
        }
        if (!t.columns.empty()) {
            out << "-- columns:\n";
            for (const auto &c : t.columns)
                out << "--   " << c.name << " " << c.type.toString() << "\n";
        }
        if (!t.parameters.empty()) {
            out << "-- parameters:";
            for (std::size_t i = 0; i < t.parameters.size(); ++i)
                out << (dialect == sql::Dialect::Sqlite ? " :" : " $" + std::to_string(i + 1) + "=:")
                    << t.parameters[i];
            out << "\n";
        }
        return 0;
    } catch (const sql::TranslateError &e) {
        err << "r08 db translate: " << e.what() << "\n";
        return 1;
    }
}

} // namespace r08::tools

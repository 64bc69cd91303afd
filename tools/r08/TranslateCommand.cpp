#include <fstream>
#include <sstream>

#include "database/EnterpriseCatalog.h"
#include "platform/sql/TranslateError.h"
#include "platform/sql/Translator.h"
#include "tools/r08/Commands.h"

namespace r08::tools {

namespace {

bool readStatement(const std::vector<std::string> &args, std::string &sql, std::ostream &err) {
    if (args.size() != 2 || (args[0] != "--file" && args[0] != "--statement")) {
        err << "r08 db translate: give exactly one of --file FILE or --statement SQL\n";
        return false;
    }
    if (args[0] == "--statement") {
        sql = args[1];
        return true;
    }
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

} // namespace

int dbTranslate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    std::string sql;
    if (!readStatement(args, sql, err))
        return 2;
    try {
        const sql::Translation t = sql::translateStatement(sql, database::enterpriseCatalog());
        switch (t.kind) {
        case sql::Translation::Kind::Query:
        case sql::Translation::Kind::Modify:
            out << t.sqlite << "\n";
            break;
        case sql::Translation::Kind::Call:
            for (const auto &call : t.calls)
                out << "-- call " << call.routine->name
                    << (call.argumentsSql.empty() ? "" : " with the values of: " + call.argumentsSql) << "\n";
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
            for (const auto &p : t.parameters)
                out << " :" << p;
            out << "\n";
        }
        return 0;
    } catch (const sql::TranslateError &e) {
        err << "r08 db translate: " << e.what() << "\n";
        return 1;
    }
}

} // namespace r08::tools

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <QString>

#include "data/ConnectionTypeMapping.h"
#include "data/GlobalLibrary.h"
#include "database/DemoData.h"
#include "database/EnterpriseDatabase.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sql/Lexer.h"
#include "tools/r08/Commands.h"
#include "tools/r08/Options.h"

namespace r08::tools {

std::string environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::optional<core::TDateTime> parseDate(const std::string &text) {
    // Day and month of one or two digits, the year of four: "14/12/25" is no date of this century.
    int d = 0, m = 0, y = 0, dayEnd = 0, monthEnd = 0, yearEnd = 0;
    if (std::sscanf(text.c_str(), "%*2[0-9]%n/%*2[0-9]%n/%*4[0-9]%n", &dayEnd, &monthEnd, &yearEnd) != 0 ||
        yearEnd == 0 || static_cast<std::size_t>(yearEnd) != text.size() || yearEnd - monthEnd != 5)
        return std::nullopt;
    std::sscanf(text.c_str(), "%d/%d/%d", &d, &m, &y);
    return core::tryEncodeDateTime({y, m, d, 0, 0, 0, 0});
}

std::unique_ptr<data::TGlobal_Library> moduleDataModule(const std::string &server, const std::string &company,
                                                        std::ostream &err, const char *command) {
    const std::string rolePassword = environment("R08_ROLE_PASSWORD");
    if (environment("R08_DB_USER").empty() || rolePassword.empty()) {
        err << command << ": set R08_DB_USER, R08_DB_PASSWORD and R08_ROLE_PASSWORD first\n";
        return nullptr;
    }
    database::registerEnterpriseDriver();
    data::registerConnectionTypeMapping();
    // The session exactly as the report module prepares it: the shared data module's set-up.
    auto library = std::make_unique<data::TGlobal_Library>([rolePassword] { return rolePassword; });
    db::Connection &connection = library->DBXConnection;
    connection.setDatabase(server);
    connection.setUserName(environment("R08_DB_USER"));
    connection.setPassword(environment("R08_DB_PASSWORD"));
    connection.setParam("DEFAULT COMPANY", company);
    return library;
}

namespace {

bool positiveInt(const std::string &text, int &out, const char *what, std::ostream &err) {
    const auto v = core::tryStrToInt(text);
    if (!v || *v < 1) {
        err << "r08 db: " << what << " must be a whole number above 0, not '" << text << "'\n";
        return false;
    }
    out = *v;
    return true;
}

} // namespace

std::optional<database::DatabaseAccounts> newAccounts(const std::string &cost, std::ostream &err) {
    database::DatabaseAccounts accounts{environment("R08_DB_USER"), environment("R08_DB_PASSWORD"),
                                        environment("R08_ROLE_PASSWORD")};
    if (accounts.user.empty() || accounts.password.empty() || accounts.rolePassword.empty()) {
        err << "r08 db create: set R08_DB_USER, R08_DB_PASSWORD and R08_ROLE_PASSWORD first\n";
        return std::nullopt;
    }
    if (cost != "interactive" && cost != "minimum") {
        err << "r08 db create: --password-cost is interactive or minimum, not '" << cost << "'\n";
        return std::nullopt;
    }
    if (cost == "minimum")
        accounts.passwordCost = db::embedded::accounts::PasswordCost::Minimum;
    return accounts;
}

int dbCreate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Options o;
    if (!parseOptions(args, {"--seed", "--carcasses", "--days", "--rng-seed", "--password-cost"}, o, err,
                      "r08 db create"))
        return 2;
    if (o.positional.size() != 1) {
        err << "r08 db create: give the path of the new database file\n";
        return 2;
    }
    const std::string seed = o.get("--seed", "demo");
    if (seed != "demo" && seed != "empty") {
        err << "r08 db create: --seed is demo or empty, not '" << seed << "'\n";
        return 2;
    }
    database::DemoOptions demo;
    demo.lastDay = core::encodeDate(2025, 12, 14);
    int rngSeed = 1;
    if ((o.has("--carcasses") &&
         !positiveInt(o.get("--carcasses"), demo.carcassesPerDay, "--carcasses", err)) ||
        (o.has("--days") && !positiveInt(o.get("--days"), demo.days, "--days", err)) ||
        (o.has("--rng-seed") && !positiveInt(o.get("--rng-seed"), rngSeed, "--rng-seed", err)))
        return 2;
    demo.rngSeed = static_cast<std::uint32_t>(rngSeed);
    const std::optional<database::DatabaseAccounts> accounts =
        newAccounts(o.get("--password-cost", "interactive"), err);
    if (!accounts)
        return 2;
    demo.demoUser = accounts->user;
    try {
        database::createEnterpriseDatabase(o.positional[0], *accounts, [&](sqlite3 *db) {
            if (seed == "demo")
                database::fillDemoData(db, demo);
        });
    } catch (const core::Exception &e) {
        err << "r08 db create: " << e.what() << "\n";
        return 1;
    }
    out << "created " << o.positional[0] << " (" << seed;
    if (seed == "demo")
        out << ", " << demo.carcassesPerDay << " carcasses a day over " << demo.days << " day(s)";
    out << ")\n";
    return 0;
}

int dbSetClockOffset(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.size() != 2) {
        err << "r08 db set-clock-offset: give PATH and SECONDS\n";
        return 2;
    }
    const std::optional<double> seconds = core::tryStrToFloat(args[1], core::FormatSettings{});
    if (!seconds) {
        err << "r08 db set-clock-offset: '" << args[1] << "' is not a number of seconds\n";
        return 2;
    }
    try {
        database::setClockOffset(args[0], *seconds);
    } catch (const core::Exception &e) {
        err << "r08 db set-clock-offset: " << e.what() << "\n";
        return 1;
    }
    out << "server clock offset of " << args[0] << " is now " << args[1] << " s\n";
    return 0;
}

namespace {

bool bindParam(db::Query &q, const std::string &assignment, std::ostream &err) {
    const auto eq = assignment.find('=');
    const auto colon = assignment.find(':', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || colon == std::string::npos) {
        err << "r08 db sql: --param is NAME=TYPE:VALUE, not '" << assignment << "'\n";
        return false;
    }
    const std::string name = assignment.substr(0, eq), type = assignment.substr(eq + 1, colon - eq - 1),
                      value = assignment.substr(colon + 1);
    db::Param *p = q.findParam(name);
    if (!p) {
        err << "r08 db sql: the statement has no parameter '" << name << "'\n";
        return false;
    }
    const core::FormatSettings plain;
    if (const std::optional<double> number =
            type == "float" ? core::tryStrToFloat(value, plain) : std::nullopt) {
        p->setAsFloat(*number);
    } else if (type == "int" && core::tryStrToInt(value)) {
        p->setAsInteger(*core::tryStrToInt(value));
    } else if (type == "text") {
        p->setAsString(value);
    } else if (type == "date") {
        const std::optional<core::TDateTime> when = parseDate(value);
        if (!when) {
            err << "r08 db sql: '" << value << "' is not a date written DD/MM/YYYY\n";
            return false;
        }
        p->setAsDateTime(*when);
    } else {
        err << "r08 db sql: '" << type << ":" << value << "' is not a float, int, date or text value\n";
        return false;
    }
    return true;
}

std::string shown(const db::Field &f) {
    if (f.isNull())
        return "";
    if (f.dataType() == db::DataType::dtDateTimeStamp || f.dataType() == db::DataType::dtDateTime) {
        const double v = f.asDateTime();
        return core::formatDateTime(v == static_cast<long long>(v) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", v,
                                    core::FormatSettings{});
    }
    if (f.dataType() == db::DataType::dtBlob) {
        // Built up piece by piece: GCC 12 at -O3 warns falsely on "literal" + std::string.
        std::string size = "<";
        size += std::to_string(f.value().toString().size());
        size += " bytes>";
        return size;
    }
    if (db::isNumeric(f.dataType()))
        return core::floatToStr(f.asFloat(), core::FormatSettings{});
    return f.asString();
}

std::string csvCell(const std::string &text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A JSON string of a text that the database may hold as any bytes: a byte that is not valid
// UTF-8 becomes U+FFFD, so the output always reads as JSON.
std::string jsonText(const std::string &text) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString()) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20)
            out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << int(c) << std::dec;
        else
            out << c;
    }
    out << '"';
    return out.str();
}

void printRows(db::Query &q, const std::string &format, std::ostream &out) {
    const auto &fields = q.fields();
    if (format == "table") {
        out << "-- columns:";
        for (const auto &f : fields)
            out << " " << f.fieldName() << " " << db::dataTypeName(f.dataType()) << ";";
        out << "\n";
        for (std::size_t i = 0; i < fields.size(); ++i)
            out << (i ? " | " : "") << fields[i].fieldName();
        out << "\n";
    } else if (format == "csv") {
        for (std::size_t i = 0; i < fields.size(); ++i)
            out << (i ? "," : "") << csvCell(fields[i].fieldName());
        out << "\n";
    } else {
        out << "[";
    }
    int rows = 0;
    for (; !q.eof(); q.next(), ++rows) {
        if (format == "json") {
            out << (rows ? ",\n " : "\n ") << "{";
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const db::Field &f = fields[i];
                out << (i ? ", " : "") << jsonText(f.fieldName()) << ": ";
                if (f.isNull())
                    out << "null";
                else if (db::isNumeric(f.dataType()))
                    out << shown(f);
                else
                    out << jsonText(shown(f));
            }
            out << "}";
            continue;
        }
        for (std::size_t i = 0; i < fields.size(); ++i)
            out << (i ? (format == "csv" ? "," : " | ") : "")
                << (format == "csv" ? csvCell(shown(fields[i])) : shown(fields[i]));
        out << "\n";
    }
    if (format == "json")
        out << (rows ? "\n]\n" : "]\n");
    else if (format == "table")
        out << "-- " << rows << " row(s)\n";
}

// The kind comes from the statement's first word, read as the translator reads it (comments and
// a byte-order mark skipped).
bool returnsRows(const std::string &sql) {
    return sql::leadingWord(sql) == "SELECT";
}

} // namespace

int dbSql(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Options o;
    if (!parseOptions(args, {"--server", "--file", "--statement", "--param", "--company", "--format"}, o, err,
                      "r08 db sql"))
        return 2;
    if (!o.positional.empty() || !o.has("--server") || o.has("--file") == o.has("--statement")) {
        err << "r08 db sql: give --server PATH and exactly one of --file FILE or --statement SQL\n";
        return 2;
    }
    const std::string format = o.get("--format", "table");
    if (format != "table" && format != "csv" && format != "json") {
        err << "r08 db sql: --format is table, csv or json, not '" << format << "'\n";
        return 2;
    }
    if (o.has("--company") && !core::tryStrToFloat(o.get("--company"), core::defaultFormatSettings())) {
        err << "r08 db sql: --company must be a number\n";
        return 2;
    }
    std::string sql = o.get("--statement");
    if (o.has("--file")) {
        std::ifstream in(o.get("--file"), std::ios::binary);
        if (!in) {
            err << "r08 db sql: cannot read file '" << o.get("--file") << "'\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        sql = text.str();
        while (!sql.empty() && (sql.back() == '\n' || sql.back() == '\r'))
            sql.pop_back();
    }
    auto library =
        moduleDataModule(o.get("--server"), o.has("--company") ? o.get("--company") : "0", err, "r08 db sql");
    if (!library)
        return 2;
    db::Connection &connection = library->DBXConnection;
    try {
        db::Query q(&connection);
        q.setSqlText(sql);
        for (auto it = o.named.lower_bound("--param"); it != o.named.upper_bound("--param"); ++it)
            if (!bindParam(q, it->second, err))
                return 2;
        if (returnsRows(sql)) {
            q.open();
            printRows(q, format, out);
        } else {
            q.execSql();
            out << "-- " << q.rowsAffected() << " row(s) affected\n";
        }
    } catch (const core::Exception &e) {
        err << "r08 db sql: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace r08::tools

#include "platform/db/postgres/PostgresCatalog.h"

#include <map>
#include <sstream>

namespace r08::db::postgres {

using sql::ColumnType;

namespace {

// Schemas of the server itself and of the platform's own objects.
constexpr const char *kUserSchemas =
    "n.nspname NOT IN ('pg_catalog', 'information_schema', 'r08', 'r08ora', 'public') AND n.nspname NOT LIKE "
    "'pg\\_%' OR n.oid = pg_my_temp_schema()";

// The numbers inside "name(a,b)"; -1 where missing.
std::pair<int, int> modifiers(const std::string &type) {
    const auto open = type.find('(');
    if (open == std::string::npos)
        return {-1, -1};
    int a = -1, b = -1;
    char comma = 0;
    std::istringstream in(type.substr(open + 1));
    in >> a >> comma >> b;
    return {a, comma == ',' ? b : -1};
}

} // namespace

ColumnType oracleType(const std::string &serverType) {
    const auto [a, b] = modifiers(serverType);
    if (serverType.starts_with("numeric"))
        return a < 0 ? ColumnType::number() : ColumnType::number(a, b < 0 ? 0 : b);
    if (serverType == "smallint")
        return ColumnType::number(5, 0);
    if (serverType == "integer")
        return ColumnType::number(10, 0);
    if (serverType == "bigint")
        return ColumnType::number(19, 0);
    if (serverType == "double precision" || serverType == "real")
        return ColumnType::number();
    if (serverType.starts_with("character varying"))
        return ColumnType::varchar2(a < 0 ? 4000 : a);
    if (serverType.starts_with("character"))
        return ColumnType::fixedChar(a < 0 ? 1 : a);
    if (serverType.starts_with("timestamp") || serverType == "date")
        return ColumnType::date();
    if (serverType == "text")
        return ColumnType::clob();
    if (serverType == "bytea")
        return ColumnType::blob();
    return {};
}

PostgresCatalog::PostgresCatalog(PgConnection &connection, const std::string &sessionSchema) {
    const PgResult columns = connection.exec(
        std::string("SELECT n.oid = pg_my_temp_schema(), n.nspname, c.relname, a.attname, "
                    "format_type(a.atttypid, a.atttypmod) FROM pg_class c "
                    "JOIN pg_namespace n ON n.oid = c.relnamespace "
                    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                    "WHERE c.relkind IN ('r', 'v', 'm', 'p') AND (") +
        kUserSchemas + ") ORDER BY 1, 2, 3, a.attnum");
    std::map<std::pair<std::string, std::string>, std::vector<sql::ColumnInfo>> tables;
    std::map<std::pair<std::string, std::string>, bool> temporary;
    for (int r = 0; r < columns.rows(); ++r) {
        const bool temp = columns.value(r, 0) == "t";
        const auto key = std::make_pair(temp ? sessionSchema : columns.value(r, 1), columns.value(r, 2));
        tables[key].push_back({columns.value(r, 3), oracleType(columns.value(r, 4))});
        temporary[key] = temp;
    }
    for (auto &[key, cols] : tables) {
        sql::TableInfo &t = addTable(key.first, key.second, std::move(cols), key.second);
        t.sessionPrivate = temporary[key];
        t.storedSchema = t.sessionPrivate ? "pg_temp" : key.first;
    }

    // Sequences; one in the public schema is the one a statement names without a schema.
    const PgResult sequences = connection.exec(
        std::string(
            "SELECT n.nspname, c.relname, s.seqstart, s.seqincrement, s.seqmin, s.seqmax, s.seqcycle "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_sequence s ON s.seqrelid = c.oid WHERE c.relkind = 'S' AND (n.nspname = 'public' OR ") +
        kUserSchemas + ")");
    for (int r = 0; r < sequences.rows(); ++r) {
        sql::SequenceInfo info;
        info.storedSchema = sequences.value(r, 0);
        info.schema = info.storedSchema == "public" ? "" : info.storedSchema;
        info.name = info.storedName = sequences.value(r, 1);
        info.start = std::stoll(sequences.value(r, 2));
        info.increment = std::stoll(sequences.value(r, 3));
        info.minValue = std::stoll(sequences.value(r, 4));
        info.maxValue = std::stoll(sequences.value(r, 5));
        info.cycle = sequences.value(r, 6) == "t";
        addSequence(std::move(info));
    }

    const PgResult routines = connection.exec(
        std::string("SELECT n.nspname, p.proname, p.prokind, p.pronargs, p.pronargdefaults, "
                    "format_type(p.prorettype, NULL), array_to_string(ARRAY(SELECT format_type(t, NULL) "
                    "FROM unnest(p.proargtypes) WITH ORDINALITY AS u(t, i) ORDER BY i), ',') "
                    "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                    "WHERE p.prokind IN ('f', 'p') AND (") +
        kUserSchemas + ")");
    for (int r = 0; r < routines.rows(); ++r) {
        sql::RoutineInfo info;
        info.name = routines.value(r, 0) + "." + routines.value(r, 1);
        info.isProcedure = routines.value(r, 2) == "p";
        info.maxArguments = std::stoi(routines.value(r, 3));
        info.minArguments = info.maxArguments - std::stoi(routines.value(r, 4));
        if (!info.isProcedure) {
            // A text result is VARCHAR2(4000) as a PL/SQL function's is.
            const std::string result = routines.value(r, 5);
            info.returnType = result == "text" ? ColumnType::varchar2(4000) : oracleType(result);
        }
        std::istringstream args(routines.value(r, 6));
        for (std::string type; std::getline(args, type, ',');)
            info.argumentTypes.push_back(type == "text" ? ColumnType::varchar2(4000) : oracleType(type));
        addRoutine(std::move(info));
    }
}

} // namespace r08::db::postgres

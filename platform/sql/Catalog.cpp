/*
 * Keeps the translator's table, sequence and routine descriptions in ordered maps keyed by
 * "SCHEMA.NAME", or by the bare name when no schema is given, and answers lookups by building the
 * same key. Tables and sequences also record where the database stores them; by default that is
 * one embedded-file name equal to the key. storedOnServer copies a catalog and rewrites those
 * locations as a server database holds them: schema and name kept apart, session-private tables
 * under pg_temp, and sequences without a schema under public.
 */
#include "platform/sql/Catalog.h"

namespace r08::sql {

// Compares names exactly, so the caller must pass the case the catalog holds. The result points
// into `columns`, or is nullptr when no column matches.
const ColumnInfo *TableInfo::findColumn(std::string_view column) const {
    for (const auto &c : columns)
        if (c.name == column)
            return &c;
    return nullptr;
}

TableInfo &MemoryCatalog::addTable(std::string schema, std::string name, std::vector<ColumnInfo> columns,
                                   std::string storedName) {
    // For example, schema "S" and name "T" give the key and default stored name "S.T", and
    // storedSchema stays empty. Adding the same key again replaces the earlier table.
    const std::string key = schema.empty() ? name : schema + "." + name;
    TableInfo info{std::move(schema), std::move(name), "", storedName.empty() ? key : std::move(storedName),
                   std::move(columns)};
    // std::map keeps references valid across later inserts, so callers can set storedSchema or
    // sessionPrivate through the returned reference after adding.
    return tables_[key] = std::move(info);
}

void MemoryCatalog::addRoutine(RoutineInfo routine) {
    // Routines are keyed by their name exactly as given, so findRoutine must be passed that same
    // qualified form.
    std::string key = routine.name;
    routines_[key] = std::move(routine);
}

namespace {
std::string qualified(std::string_view schema, std::string_view name) {
    return schema.empty() ? std::string(name) : std::string(schema) + "." + std::string(name);
}
} // namespace

SequenceInfo &MemoryCatalog::addSequence(SequenceInfo sequence) {
    const std::string key = qualified(sequence.schema, sequence.name);
    if (sequence.storedName.empty())
        sequence.storedName = key;
    return sequences_[key] = std::move(sequence);
}

const SequenceInfo *MemoryCatalog::findSequence(std::string_view schema, std::string_view name) const {
    const auto it = sequences_.find(qualified(schema, name));
    return it == sequences_.end() ? nullptr : &it->second;
}

const TableInfo *MemoryCatalog::findTable(std::string_view schema, std::string_view name) const {
    const std::string key =
        schema.empty() ? std::string(name) : std::string(schema) + "." + std::string(name);
    const auto it = tables_.find(key);
    return it == tables_.end() ? nullptr : &it->second;
}

const RoutineInfo *MemoryCatalog::findRoutine(std::string_view qualifiedName) const {
    const auto it = routines_.find(std::string(qualifiedName));
    return it == routines_.end() ? nullptr : &it->second;
}

MemoryCatalog storedOnServer(const MemoryCatalog &catalog) {
    MemoryCatalog server;
    for (const auto &[key, table] : catalog.tables()) {
        // Passing the bare name as storedName overrides the "SCHEMA.NAME" default, so the server
        // keeps schema and name apart.
        TableInfo &t = server.addTable(table.schema, table.name, table.columns, table.name);
        t.storedSchema = table.sessionPrivate ? "pg_temp" : table.schema;
        t.sessionPrivate = table.sessionPrivate;
    }
    for (const auto &[name, routine] : catalog.routines())
        server.addRoutine(routine);
    for (const auto &[key, sequence] : catalog.sequences()) {
        SequenceInfo s = sequence;
        // The stored name is again the bare name, so addSequence keeps it instead of filling in
        // the key.
        s.storedSchema = s.schema.empty() ? "public" : s.schema;
        s.storedName = s.name;
        server.addSequence(std::move(s));
    }
    return server;
}

} // namespace r08::sql

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/ColumnType.h"

namespace r08::sql {

struct ColumnInfo {
    std::string name; // as the database names it (upper case for ordinary names)
    ColumnType type;
};

struct TableInfo {
    std::string schema; // "TALVO_PEC"; empty for objects every user sees (DUAL)
    std::string name;   // "LOTE_ABATE"
    // Where the database keeps the table or view, as its catalog fills it: an embedded file keeps
    // one name "TALVO_PEC.LOTE_ABATE" (no schema), a server "TALVO_PEC"."LOTE_ABATE", and the
    // staging table there lives in the session's own schema, pg_temp."CLAUSULA_IN".
    std::string storedSchema;
    std::string storedName;
    std::vector<ColumnInfo> columns;
    bool sessionPrivate = false; // each session sees only its own rows (the staging table)

    const ColumnInfo *findColumn(std::string_view column) const;
};

// A server routine callable from SQL: a function (used in expressions) or a procedure (called in a
// BEGIN ... END block).
struct RoutineInfo {
    std::string name; // fully qualified: "TALVO.PKG_TALVO.GET_EMPRESA"
    bool isProcedure = false;
    int minArguments = 0;
    int maxArguments = 0;
    ColumnType returnType;                 // functions only
    std::vector<ColumnType> argumentTypes; // arguments are converted to these as Oracle would
};

// A sequence: NEXTVAL gives `start` first, then steps by `increment` within [minValue, maxValue],
// starting over at the other end when it cycles.
struct SequenceInfo {
    std::string schema; // empty when every user names it without one
    std::string name;
    std::string storedSchema; // as the database keeps it, like a table's
    std::string storedName;
    std::int64_t start = 1;
    std::int64_t increment = 1;
    std::int64_t minValue = 1;
    std::int64_t maxValue = INT64_MAX; // a server's bigint
    bool cycle = false;
};

// What the translator knows of the database: tables, views, sequences and routines with their Oracle types.
// Names arrive in upper case unless they were quoted in the statement.
class Catalog {
public:
    virtual ~Catalog() = default;
    // `schema` is empty when the statement did not name one.
    virtual const TableInfo *findTable(std::string_view schema, std::string_view name) const = 0;
    virtual const RoutineInfo *findRoutine(std::string_view qualifiedName) const = 0;
    virtual const SequenceInfo *findSequence(std::string_view schema, std::string_view name) const = 0;
};

// A catalog held in memory, filled by its owner.
class MemoryCatalog : public Catalog {
public:
    // Stored as an embedded file stores it unless told: one name `storedName`, by default "SCHEMA.NAME".
    TableInfo &addTable(std::string schema, std::string name, std::vector<ColumnInfo> columns,
                        std::string storedName = {});
    void addRoutine(RoutineInfo routine);
    // Stored like a table: by default one name "SCHEMA.NAME".
    SequenceInfo &addSequence(SequenceInfo sequence);

    const TableInfo *findTable(std::string_view schema, std::string_view name) const override;
    const RoutineInfo *findRoutine(std::string_view qualifiedName) const override;
    const SequenceInfo *findSequence(std::string_view schema, std::string_view name) const override;

    const std::map<std::string, TableInfo> &tables() const { return tables_; }
    const std::map<std::string, RoutineInfo> &routines() const { return routines_; }
    const std::map<std::string, SequenceInfo> &sequences() const { return sequences_; }

private:
    std::map<std::string, TableInfo> tables_;       // key "SCHEMA.NAME"
    std::map<std::string, RoutineInfo> routines_;   // key qualified name
    std::map<std::string, SequenceInfo> sequences_; // key "SCHEMA.NAME"
};

// The same tables, sequences and routines as a server database made from them stores them: "SCHEMA"."NAME",
// and a session-private table in the session's temporary schema.
MemoryCatalog storedOnServer(const MemoryCatalog &catalog);

} // namespace r08::sql

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/TypeMapping.h"

namespace r08::db {

// A statement on a connection: its text as lines, its parameters by name, its open result read
// forward with fields by name (without regard to case) in their delivered types.
class Query {
public:
    explicit Query(Connection *connection = nullptr) : connection_(connection) {}

    Connection *connection() const { return connection_; }
    void setConnection(Connection *connection) { connection_ = connection; }

    // The statement, one entry per line; it is sent as the lines joined by line breaks.
    const std::vector<std::string> &sql() const { return sql_; }
    void setSql(std::vector<std::string> lines);
    void setSqlText(std::string_view text); // split at line breaks
    void addLine(std::string line);
    void clearSql();
    std::string sqlText() const;

    Params &params() { return params_; }
    Param &paramByName(std::string_view name) { return params_.byName(name); }
    Param *findParam(std::string_view name) { return params_.find(name); }

    // Runs a statement that returns no rows.
    void execSql();
    int rowsAffected() const { return rowsAffected_; }

    // Runs a statement that returns rows and moves to the first.
    void open();
    void close();
    bool active() const { return cursor_ != nullptr; }
    bool eof() const { return eof_; }
    void next();

    const std::vector<Field> &fields() const { return fields_; }
    Field *findField(std::string_view name);
    // Throws core::Exception "Field 'X' not found" for an unknown name.
    Field &fieldByName(std::string_view name);

private:
    Connection &requireConnection();
    void fetch();

    Connection *connection_;
    std::vector<std::string> sql_;
    Params params_;
    std::unique_ptr<DriverCursor> cursor_;
    std::vector<Field> fields_;
    std::vector<core::Variant> row_;
    bool eof_ = true;
    int rowsAffected_ = 0;
};

} // namespace r08::db

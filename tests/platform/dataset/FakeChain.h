#pragma once

// A query → provider → client dataset chain over the "Fake" driver, whose every statement returns
// canned rows, so dataset tests need no database. The fake counts executions and remembers the
// parameters of the last one.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ConnectionTypeMapping.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Connection.h"
#include "platform/db/Driver.h"
#include "platform/db/Query.h"

namespace r08::dataset::testing {

using Row = std::vector<core::Variant>;

struct FakeDatabase {
    std::vector<db::ColumnDescription> columns;
    std::vector<Row> rows;
    int failAtRow = -1; // reading this row (0-based) throws
    int executions = 0;
    db::Params lastParams;
};

class FakeCursor : public db::DriverCursor {
public:
    explicit FakeCursor(std::shared_ptr<FakeDatabase> db) : db_(std::move(db)) {}
    const std::vector<db::ColumnDescription> &columns() const override { return db_->columns; }
    bool next(std::vector<core::Variant> &row) override {
        if (static_cast<int>(next_) == db_->failAtRow)
            throw core::Exception("ORA-03113: end-of-file on communication channel");
        if (next_ >= db_->rows.size())
            return false;
        row = db_->rows[next_++];
        return true;
    }

private:
    std::shared_ptr<FakeDatabase> db_;
    std::size_t next_ = 0;
};

class FakeSession : public db::DriverSession {
public:
    explicit FakeSession(std::shared_ptr<FakeDatabase> db) : db_(std::move(db)) {}
    std::unique_ptr<db::DriverCursor> execute(const std::string &, const db::Params &params,
                                              int &rowsAffected) override {
        ++db_->executions;
        db_->lastParams = params;
        rowsAffected = 0;
        return std::make_unique<FakeCursor>(db_);
    }

private:
    std::shared_ptr<FakeDatabase> db_;
};

class FakeDriver : public db::Driver {
public:
    explicit FakeDriver(std::shared_ptr<FakeDatabase> db) : db_(std::move(db)) {}
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionSettings &) override {
        return std::make_unique<FakeSession>(db_);
    }

private:
    std::shared_ptr<FakeDatabase> db_;
};

inline db::ColumnDescription column(std::string name, db::DataType type) {
    db::ColumnDescription c;
    c.name = std::move(name);
    c.type = type;
    return c;
}

inline core::Variant integer(std::int32_t v) {
    return core::Variant::fromInt32(v);
}
inline core::Variant text(std::string v) {
    return core::Variant::fromUnicodeString(std::move(v));
}
inline core::Variant null() {
    return core::Variant::null();
}

struct FakeChain {
    explicit FakeChain(std::vector<db::ColumnDescription> columns, std::vector<Row> rows = {})
        : db(std::make_shared<FakeDatabase>()) {
        db->columns = std::move(columns);
        db->rows = std::move(rows);
        db::registerDriver("Fake", [d = db] { return std::make_unique<FakeDriver>(d); });
        data::registerConnectionTypeMapping();
        query.setSqlText("SELECT * FROM CAMARA WHERE ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO");
        cds.setProvider(&provider);
    }

    std::shared_ptr<FakeDatabase> db;
    db::Connection connection{"Fake"};
    db::Query query{&connection};
    Provider provider{&query};
    ClientDataSet cds;
};

// The values of one field over every visible row, from the first, as text ("NULL" for NULL).
inline std::vector<std::string> columnValues(ClientDataSet &cds, const std::string &field) {
    std::vector<std::string> out;
    for (cds.first(); !cds.eof(); cds.next()) {
        const Field &f = cds.fieldByName(field);
        out.push_back(f.isNull() ? "NULL" : f.asString());
    }
    return out;
}

} // namespace r08::dataset::testing

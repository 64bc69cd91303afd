#pragma once

#include <vector>

#include "platform/core/Variant.h"
#include "platform/db/DataType.h"

namespace r08::db {
class Query;
}

namespace r08::dataset {

// A complete result: the delivered column descriptions and every row, one value per column.
struct ProviderData {
    std::vector<db::ColumnDescription> columns;
    std::vector<std::vector<core::Variant>> rows;
};

// Copies a query's result for a client dataset. The query keeps its statement and parameters;
// the provider only opens it, reads it to the end and closes it.
class Provider {
public:
    explicit Provider(db::Query *query = nullptr) : query_(query) {}

    db::Query *dataSet() const { return query_; }
    void setDataSet(db::Query *query) { query_ = query; }

    // Runs the query with its parameters as they are now and reads every row. The query is
    // closed again afterwards, also when running or reading fails. Throws core::Exception
    // "Missing data provider or data packet" without a query.
    ProviderData getData();

private:
    db::Query *query_;
};

} // namespace r08::dataset

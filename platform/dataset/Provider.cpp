#include "platform/dataset/Provider.h"

#include "platform/core/Exception.h"
#include "platform/db/Query.h"

namespace r08::dataset {

namespace {

// Closes the query on every way out of the read.
class CloseOnExit {
public:
    explicit CloseOnExit(db::Query &query) : query_(query) {}
    ~CloseOnExit() { query_.close(); }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

private:
    db::Query &query_;
};

} // namespace

ProviderData Provider::getData() {
    if (!query_)
        throw core::Exception("Missing data provider or data packet");
    CloseOnExit closer(*query_);
    query_->open();

    ProviderData data;
    for (const db::Field &f : query_->fields())
        data.columns.push_back(f.description());
    for (; !query_->eof(); query_->next()) {
        std::vector<core::Variant> row;
        row.reserve(data.columns.size());
        for (const db::Field &f : query_->fields())
            row.push_back(f.value());
        data.rows.push_back(std::move(row));
    }
    return data;
}

} // namespace r08::dataset

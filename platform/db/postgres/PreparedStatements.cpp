#include "platform/db/postgres/PreparedStatements.h"

#include <libpq-fe.h>

namespace r08::db::postgres {

PgResult PreparedStatements::run(PgConnection &connection, const std::string &text,
                                 const std::vector<unsigned> &types,
                                 const std::vector<const char *> &values) {
    static_assert(sizeof(Oid) == sizeof(unsigned));
    const int n = static_cast<int>(values.size());
    auto key = std::make_pair(text, types);
    auto it = names_.find(key);
    if (it == names_.end()) {
        if (names_.size() >= capacity_) {
            connection.exec("DEALLOCATE ALL");
            names_.clear();
        }
        const std::string name = "r08_" + std::to_string(++next_);
        connection.await(PQsendPrepare(connection.handle(), name.c_str(), text.c_str(), n,
                                       reinterpret_cast<const Oid *>(types.data())));
        it = names_.emplace(std::move(key), name).first;
    }
    return connection.await(
        PQsendQueryPrepared(connection.handle(), it->second.c_str(), n, values.data(), nullptr, nullptr, 0));
}

} // namespace r08::db::postgres

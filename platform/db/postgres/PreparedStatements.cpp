#include "platform/db/postgres/PreparedStatements.h"

#include <libpq-fe.h>

namespace r08::db::postgres {

pg_result *PreparedStatements::run(pg_conn *connection, const std::string &text, const std::vector<unsigned> &types,
                                   const std::vector<const char *> &values) {
    const int n = static_cast<int>(values.size());
    auto key = std::make_pair(text, types);
    auto it = names_.find(key);
    if (it == names_.end()) {
        if (names_.size() >= capacity_) {
            PGresult *dropped = PQexec(connection, "DEALLOCATE ALL");
            const bool done = PQresultStatus(dropped) == PGRES_COMMAND_OK;
            PQclear(dropped);
            if (!done) // the connection failed: the caller's statement reports it
                return PQexecParams(connection, text.c_str(), n, types.data(), values.data(), nullptr, nullptr, 0);
            names_.clear();
        }
        const std::string name = "r08_" + std::to_string(++next_);
        PGresult *prepared = PQprepare(connection, name.c_str(), text.c_str(), n, types.data());
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            return prepared;
        PQclear(prepared);
        it = names_.emplace(std::move(key), name).first;
    }
    return PQexecPrepared(connection, it->second.c_str(), n, values.data(), nullptr, nullptr, 0);
}

} // namespace r08::db::postgres

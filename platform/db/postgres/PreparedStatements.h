#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/postgres/PgConnection.h"

namespace r08::db::postgres {

// The statements one session has prepared on the server, by text and parameter types: a statement
// run again skips the server's parsing and analysis (the server still plans each run as it sees
// fit). A full set starts over, as search dialogs make texts without end.
class PreparedStatements {
public:
    explicit PreparedStatements(std::size_t capacity = 256) : capacity_(capacity) {}

    // Runs `text` with `values` (null pointers are NULL) of the given type oids on `connection`,
    // preparing it first when this session has not yet. Every step is waited for as any statement is
    // (cancel, lost connection); a refusal throws PgError and leaves nothing prepared.
    PgResult run(PgConnection &connection, const std::string &text, const std::vector<unsigned> &types,
                 const std::vector<const char *> &values);

private:
    std::size_t capacity_;
    std::map<std::pair<std::string, std::vector<unsigned>>, std::string> names_;
    unsigned long next_ = 0;
};

} // namespace r08::db::postgres

#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

namespace r08::database {

struct DemoOptions {
    int carcassesPerDay = 200; // per day, over all lines
    int days = 1;              // consecutive slaughter days ending at lastDay
    std::uint32_t rngSeed = 1;
    core::TDateTime lastDay = 0; // day count (platform/core/DateTime.h); the CLI passes 14/12/2025
    std::string demoUser;        // the database user granted two of the three companies
};

// Fills an empty enterprise database (tables already created); one transaction (a savepoint, so it may run
// inside the caller's); same options, same data.
// The reference data (companies, lines, chambers, destinations, ...) is the same for every seed; the
// seed drives the slaughter days. Throws core::Exception on invalid options or a database error, after
// rolling the transaction back.
void fillDemoData(sqlite3 *db, const DemoOptions &options);

} // namespace r08::database

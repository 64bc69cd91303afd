#pragma once

// What the benchmarks keep for the whole run, released before the program ends: a day's report window
// belongs to Qt's platform plugin, whose own statics go at exit before those of a function made
// earlier, so a window still open then is destroyed against a plugin already gone.

namespace r08::bench {

// Releases the report days (bench/ReportDay.h): their windows, forms and databases.
void releaseReportDays();

} // namespace r08::bench

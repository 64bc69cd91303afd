#pragma once

#include "platform/report/Document.h"

namespace r08::report {

class Report;

// Lays the report out into pages (what Report::generate does).
Document layoutReport(Report &report);

} // namespace r08::report

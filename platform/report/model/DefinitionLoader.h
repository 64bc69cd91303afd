#pragma once

#include <string_view>

#include <QByteArray>
#include <QString>

#include "platform/report/model/ReportDefinition.h"

namespace r08::report {

// Reads a report definition written as JSON (the format is described in docs/architecture.md).
// Errors are core::Exception "Report definition <source>: <where>: <what>", where <where> names
// the band or object ("bands[1].objects[3] (ppLabel5)").
ReportDefinition parseReportDefinition(const QByteArray &json, std::string_view source);

// From a file or a Qt resource (":/reports/r08.json").
ReportDefinition loadReportDefinition(const QString &path);

} // namespace r08::report

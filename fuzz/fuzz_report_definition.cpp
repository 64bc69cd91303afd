// Report definitions (JSON) as the loader reads them from a file or a resource.

#include <cstdint>

#include <QByteArray>

#include "fuzz/FuzzSupport.h"
#include "platform/report/model/DefinitionLoader.h"

using namespace r08;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzz::refusedCleanly([&] {
        const report::ReportDefinition definition = report::parseReportDefinition(json, "fuzz.json");
        // A definition read once reads the same again (the loader keeps no state).
        const report::ReportDefinition again = report::parseReportDefinition(json, "fuzz.json");
        R08_CHECK(again.body.bands().size() == definition.body.bands().size(), "a second read differs");
    });
    return 0;
}

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/report/layout/Document.h"
#include "platform/report/layout/PageSink.h"
#include "platform/report/model/Pipeline.h"
#include "platform/report/model/ReportDefinition.h"

namespace r08::report {

class Report;

// What fires an event: the report itself (band null) or one of its bands.
struct EventSender {
    Report &report;
    Band *band;
};
using EventHandler = std::function<void(const EventSender &)>;

// A report ready to print: its definition, the pipelines it declares, and the handlers its events
// name. Objects, bands and pipelines are reachable by name, so that the owner and the handlers can
// change them between and during generations (visibility, captions, colours, pictures, tags).
//
// The constructor checks the definition's references: unique names, declared pipelines, regions,
// ShiftRelativeTo within one band and without cycles, reset groups of the same report; a fault
// throws core::Exception naming the object.
class Report {
public:
    explicit Report(ReportDefinition definition);
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    ReportDefinition &definition() { return definition_; }
    ReportSettings &settings() { return definition_.settings; }

    // Throw core::Exception "Report object 'X' not found" (or "... is not a TppLabel").
    Component &component(std::string_view name);
    template <typename T> T &component(std::string_view name) {
        Component &c = component(name);
        if (auto *typed = dynamic_cast<T *>(&c))
            return *typed;
        throwWrongKind(c);
    }
    Band &band(std::string_view name);
    Pipeline &pipeline(std::string_view name);

    // Handlers by the names the definition's events use. Generating with an event whose handler is
    // missing throws.
    void setHandler(const std::string &name, EventHandler handler);
    bool hasHandler(const std::string &name) const;
    void fire(const std::string &handlerName, Band *band);

    // The clock that stamps each generation (print date and time); the system clock by default.
    void setClock(std::function<core::TDateTime()> clock) { clock_ = std::move(clock); }
    core::TDateTime now() const { return clock_(); }

    // Lays the report out from the first row of its pipeline to the last: fires the report's
    // BeforePrint once, the bands' BeforePrint before each printing of a band.
    Document generate();
    // The same into `document` (emptied first), handing each page to `sink` as soon as nothing more
    // will be drawn on it; the outline is there when it returns. When the sink or a handler throws,
    // the pipelines end their walks and the exception goes on, `document` holding what was laid out.
    void generate(Document &document, PageSink &sink);

private:
    [[noreturn]] static void throwWrongKind(const Component &c);
    void index(ReportBody &body);
    void check(const ReportBody &body, bool child) const;

    ReportDefinition definition_;
    std::map<std::string, Component *, std::less<>> components_;
    std::map<std::string, Band *, std::less<>> bands_;
    std::map<std::string, std::unique_ptr<Pipeline>, std::less<>> pipelines_;
    std::map<std::string, EventHandler> handlers_;
    std::function<core::TDateTime()> clock_;
};

} // namespace r08::report

/*
 * Builds a Report from a definition: it registers the declared pipelines, indexes every band and
 * object by name down through the sub-reports, then checks the definition's references. Any fault
 * throws core::Exception with a "Report definition: " message. Lookups by name throw for unknown
 * names, and handlers are kept by name and fired with the report and band as sender. Generation
 * runs layoutReport, and on any exception ends every pipeline's traversal before rethrowing.
 */
#include "platform/report/layout/Report.h"

#include <set>

#include "platform/core/Exception.h"
#include "platform/report/layout/ReportRun.h"

namespace r08::report {

namespace {

// pipelineOf and fieldOf give the binding of data texts, memos and calcs, and an empty view for
// every other kind, which checkBand reads as none.
std::string_view pipelineOf(const Component &c) {
    switch (c.kind()) {
    case ComponentKind::TppDBText:
        return static_cast<const TppDBText &>(c).pipeline;
    case ComponentKind::TppDBMemo:
        return static_cast<const TppDBMemo &>(c).pipeline;
    case ComponentKind::TppDBCalc:
        return static_cast<const TppDBCalc &>(c).pipeline;
    default:
        return {};
    }
}

std::string_view fieldOf(const Component &c) {
    switch (c.kind()) {
    case ComponentKind::TppDBText:
        return static_cast<const TppDBText &>(c).field;
    case ComponentKind::TppDBMemo:
        return static_cast<const TppDBMemo &>(c).field;
    case ComponentKind::TppDBCalc:
        return static_cast<const TppDBCalc &>(c).field;
    default:
        return {};
    }
}

[[noreturn]] void fail(const std::string &message) {
    throw core::Exception("Report definition: " + message);
}

// Returns the first object of the band with that name, or null; once index has run, names are
// unique across the report.
const Component *findIn(const Band &band, const std::string &name) {
    for (const auto &o : band.objects)
        if (o->name == name)
            return o.get();
    return nullptr;
}

void checkBand(const Band &band, const ReportBody &body,
               const std::set<std::string, std::less<>> &pipelines) {
    for (const auto &o : band.objects) {
        const std::string where = "object '" + o->name + "' of band '" + band.name + "'";
        if (!o->region.empty()) {
            const Component *r = findIn(band, o->region);
            if (!r || r->kind() != ComponentKind::TppRegion)
                fail(where + ": its region '" + o->region + "' is not a region of the same band");
            // A region may not itself sit in a region, so shown() in PrintedRows climbs at most
            // one region for a checked definition.
            if (!o->region.empty() && o->kind() == ComponentKind::TppRegion)
                fail(where + ": a region cannot sit in another region");
        }
        if (!o->shiftRelativeTo.empty()) {
            if (o->shiftRelativeTo == o->name || !findIn(band, o->shiftRelativeTo))
                fail(where + ": ShiftRelativeTo '" + o->shiftRelativeTo +
                     "' is not another object of the band");
            // Follow the chain: it must end.
            std::set<std::string> seen{o->name};
            for (const Component *c = findIn(band, o->shiftRelativeTo); c && !c->shiftRelativeTo.empty();
                 c = findIn(band, c->shiftRelativeTo))
                if (!seen.insert(c->name).second)
                    fail(where + ": ShiftRelativeTo makes a cycle");
        }
        const std::string_view pipeline = pipelineOf(*o);
        // Texts, memos and Sum calcs must name a field; other calcs, such as Count, may go without
        // one.
        if (o->kind() == ComponentKind::TppDBText || o->kind() == ComponentKind::TppDBMemo ||
            (o->kind() == ComponentKind::TppDBCalc &&
             static_cast<const TppDBCalc &>(*o).calc == CalcType::Sum)) {
            if (fieldOf(*o).empty())
                fail(where + ": no field");
        }
        if (o->kind() == ComponentKind::TppDBText || o->kind() == ComponentKind::TppDBMemo ||
            o->kind() == ComponentKind::TppDBCalc) {
            // An object without its own pipeline falls back to its body's, so one of the two must
            // be set.
            if (pipeline.empty() && body.pipeline.empty())
                fail(where + ": no pipeline");
            if (!pipeline.empty() && !pipelines.contains(pipeline))
                fail(where + ": pipeline '" + std::string(pipeline) + "' is not declared");
        }
        if (o->kind() == ComponentKind::TppDBCalc) {
            const std::string &reset = static_cast<const TppDBCalc &>(*o).resetGroup;
            // An empty reset group passes. Otherwise only the groups of this same body count, not
            // those of an enclosing report.
            bool found = reset.empty();
            for (const auto &g : body.groups)
                found = found || g->name == reset;
            if (!found)
                fail(where + ": reset group '" + reset + "' is not a group of its report");
        }
    }
}

} // namespace

// Pipelines are registered before index and check, since check reads pipelines_; a name declared
// twice throws.
Report::Report(ReportDefinition definition) : definition_(std::move(definition)), clock_(&core::now) {
    for (const PipelineDeclaration &p : definition_.pipelines)
        if (!pipelines_.emplace(p.name, std::make_unique<Pipeline>(p.name, p.userName)).second)
            fail("pipeline '" + p.name + "' is declared twice");
    index(definition_.body);
    check(definition_.body, false);
}

// Recurses into each sub-report's body with the same maps, so band and object names must be unique
// across the whole report, child reports included.
void Report::index(ReportBody &body) {
    for (Band *band : body.bands()) {
        if (!bands_.emplace(band->name, band).second)
            fail("two bands are named '" + band->name + "'");
        for (const auto &o : band->objects) {
            if (!components_.emplace(o->name, o.get()).second)
                fail("two objects are named '" + o->name + "'");
            if (o->kind() == ComponentKind::TppSubReport)
                index(*static_cast<TppSubReport &>(*o).report);
        }
    }
}

// The declared set is rebuilt for every body. Child reports (child true) must name their own
// pipeline. The main body may leave its pipeline empty only when each group and data object names
// one.
void Report::check(const ReportBody &body, bool child) const {
    std::set<std::string, std::less<>> declared;
    for (const auto &[name, p] : pipelines_)
        declared.insert(name);
    auto checkPipeline = [&](const std::string &name, const std::string &where) {
        if (!name.empty() && !declared.contains(name))
            fail(where + ": pipeline '" + name + "' is not declared");
    };
    checkPipeline(body.pipeline, "report '" + body.name + "'");
    if (child && body.pipeline.empty())
        fail("child report '" + body.name + "': no pipeline");
    for (const auto &g : body.groups) {
        checkPipeline(g->pipeline, "group '" + g->name + "'");
        if (g->pipeline.empty() && body.pipeline.empty())
            fail("group '" + g->name + "': no pipeline");
    }
    for (const Band *band : body.bands()) {
        checkBand(*band, body, declared);
        for (const auto &o : band->objects)
            if (o->kind() == ComponentKind::TppSubReport)
                check(*static_cast<const TppSubReport &>(*o).report, true);
    }
}

Component &Report::component(std::string_view name) {
    auto it = components_.find(name);
    if (it == components_.end())
        throw core::Exception("Report object '" + std::string(name) + "' not found");
    return *it->second;
}

void Report::throwWrongKind(const Component &c) {
    throw core::Exception("Report object '" + c.name + "' is a " + std::string(kindName(c.kind())));
}

Band &Report::band(std::string_view name) {
    auto it = bands_.find(name);
    if (it == bands_.end())
        throw core::Exception("Report band '" + std::string(name) + "' not found");
    return *it->second;
}

Pipeline &Report::pipeline(std::string_view name) {
    auto it = pipelines_.find(name);
    if (it == pipelines_.end())
        throw core::Exception("Pipeline '" + std::string(name) + "' not found");
    return *it->second;
}

void Report::setHandler(const std::string &name, EventHandler handler) {
    handlers_[name] = std::move(handler);
}

// True only for a registered, non-empty function, which is what fire accepts.
bool Report::hasHandler(const std::string &name) const {
    auto it = handlers_.find(name);
    return it != handlers_.end() && it->second;
}

// An empty handler name means the event has none and is skipped. A missing or empty function
// throws; layoutReport checks the same names before anything is laid out.
void Report::fire(const std::string &handlerName, Band *band) {
    if (handlerName.empty())
        return;
    auto it = handlers_.find(handlerName);
    if (it == handlers_.end() || !it->second)
        throw core::Exception("Event handler '" + handlerName + "' is not registered");
    it->second(EventSender{*this, band});
}

// Keeps every page, and because Keep leaves keepsRows at its default, the printed rows too.
Document Report::generate() {
    // Every page stays in the document: nothing to do as they finish.
    struct Keep : PageSink {
        void pageFinished(Document &, int) override {}
    } keep;
    Document document;
    generate(document, keep);
    return document;
}

void Report::generate(Document &document, PageSink &sink) {
    // On any exception, every declared pipeline ends its traversal, whether it was walked or not,
    // and the exception is rethrown unchanged. The document keeps what was laid out.
    try {
        layoutReport(*this, document, sink);
    } catch (...) {
        // A walk stopped half-way would otherwise keep putting handlers' reads back on its row.
        for (const auto &[name, pipeline] : pipelines_)
            pipeline->finishTraversal();
        throw;
    }
}

} // namespace r08::report

/*
 * Converts each ComponentKind to and from its class name through one table of ten pairs, searched
 * linearly in both directions, and says which kinds are text objects. It also gives TppSubReport
 * its out-of-line constructor and destructor, and lists a report body's bands in print order. The
 * destructor is defined here, where ReportDefinition.h is included, so that the
 * std::unique_ptr<ChildReport> member is destroyed with ChildReport as a complete type.
 */
#include "platform/report/model/Components.h"

#include <array>
#include <utility>

#include "platform/report/model/ReportDefinition.h"

namespace r08::report {

namespace {

// Each name is spelled exactly like its enumerator. A kind that is not listed gives an empty name,
// and a name that is not listed gives no kind.
constexpr std::array<std::pair<ComponentKind, std::string_view>, 10> kKindNames{{
    {ComponentKind::TppLabel, "TppLabel"},
    {ComponentKind::TppDBText, "TppDBText"},
    {ComponentKind::TppDBMemo, "TppDBMemo"},
    {ComponentKind::TppDBCalc, "TppDBCalc"},
    {ComponentKind::TppSystemVariable, "TppSystemVariable"},
    {ComponentKind::TppShape, "TppShape"},
    {ComponentKind::TppLine, "TppLine"},
    {ComponentKind::TppImage, "TppImage"},
    {ComponentKind::TppRegion, "TppRegion"},
    {ComponentKind::TppSubReport, "TppSubReport"},
}};

} // namespace

std::string_view kindName(ComponentKind kind) {
    for (const auto &[k, name] : kKindNames)
        if (k == kind)
            return name;
    return {};
}

std::optional<ComponentKind> kindFromName(std::string_view name) {
    for (const auto &[k, n] : kKindNames)
        if (n == name)
            return k;
    return std::nullopt;
}

// These five kinds are the ones whose classes derive from TextComponent, so a true result lets a
// caller treat the object as a TextComponent.
bool Component::isText() const {
    switch (kind_) {
    case ComponentKind::TppLabel:
    case ComponentKind::TppDBText:
    case ComponentKind::TppDBMemo:
    case ComponentKind::TppDBCalc:
    case ComponentKind::TppSystemVariable:
        return true;
    default:
        return false;
    }
}

TppSubReport::TppSubReport() : Component(ComponentKind::TppSubReport) {
}
TppSubReport::~TppSubReport() = default;

// The result is title, page header and column header, then each group's header and footer in group
// order, then detail, column footer, page footer and summary. Absent bands are skipped. For
// example, with groups A and B and no title, the list starts with page header and column header,
// then A.header, A.footer, B.header, B.footer. The pointers do not own the bands.
std::vector<Band *> ReportBody::bands() const {
    std::vector<Band *> out;
    for (Band *b : {title.get(), pageHeader.get(), columnHeader.get()})
        if (b)
            out.push_back(b);
    for (const auto &g : groups)
        for (Band *b : {g->header.get(), g->footer.get()})
            if (b)
                out.push_back(b);
    for (Band *b : {detail.get(), columnFooter.get(), pageFooter.get(), summary.get()})
        if (b)
            out.push_back(b);
    return out;
}

} // namespace r08::report

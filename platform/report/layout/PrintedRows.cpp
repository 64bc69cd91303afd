/*
 * Collects the typed values a band prints from its data texts and memos, for the document's list
 * of printed rows. An object is left out when it or any region it sits in is hidden, and each
 * value keeps its field name and a kind chosen from the variant's type.
 */
#include "platform/report/layout/PrintedRows.h"

#include "platform/core/Variant.h"
#include "platform/dataset/Field.h"
#include "platform/report/layout/ObjectText.h"
#include "platform/report/layout/ReportRun.h"
#include "platform/report/model/ReportDefinition.h"

namespace r08::report {

namespace {

// Climbs from the object through the regions it names, and the first invisible one hides it. A
// region name that matches no other object of the band ends the climb, and the object counts as
// shown.
bool shown(const Band &band, const Component &c) {
    for (const Component *o = &c; o;) {
        if (!o->visible)
            return false;
        const Component *region = nullptr;
        if (!o->region.empty())
            for (const auto &candidate : band.objects)
                if (candidate->name == o->region && candidate.get() != o)
                    region = candidate.get();
        o = region;
    }
    return true;
}

PrintedValue printedValue(const std::string &field, const core::Variant &v) {
    PrintedValue out;
    out.field = field;
    if (v.isNull())
        return out;
    // Dates are tested before numbers, so a date value is recorded as Date, with its day count in
    // number.
    if (v.typeCode() == core::varDate) {
        out.kind = PrintedValue::Kind::Date;
        out.number = v.toDateTime();
    } else if (v.isNumber()) {
        out.kind = PrintedValue::Kind::Number;
        out.number = v.toDouble();
    } else {
        out.kind = PrintedValue::Kind::Text;
        out.text = v.toString();
    }
    return out;
}

} // namespace

std::vector<PrintedValue> boundValues(const Band &band, ReportRun &run) {
    std::vector<PrintedValue> out;
    for (const auto &o : band.objects) {
        const std::string *pipeline = nullptr;
        const std::string *field = nullptr;
        if (o->kind() == ComponentKind::TppDBText) {
            const auto &text = static_cast<const TppDBText &>(*o);
            pipeline = &text.pipeline;
            field = &text.field;
        } else if (o->kind() == ComponentKind::TppDBMemo) {
            const auto &memo = static_cast<const TppDBMemo &>(*o);
            pipeline = &memo.pipeline;
            field = &memo.field;
        }
        if (!field || !shown(band, *o))
            continue;
        // An empty pipeline name resolves to the body's own pipeline in ReportRun::pipeline; the
        // value is the field's on that pipeline's current row.
        out.push_back(printedValue(*field, run.pipeline(*pipeline).field(*field).value()));
    }
    return out;
}

} // namespace r08::report

#include "platform/report/layout/ObjectText.h"

#include "platform/core/DateTime.h"
#include "platform/core/FloatConvert.h"
#include "platform/dataset/Field.h"
#include "platform/report/layout/DisplayFormat.h"
#include "platform/report/layout/ReportRun.h"

namespace r08::report {

namespace {

std::string numberText(double value, const TextComponent &object) {
    if (object.blankWhenZero && value == 0)
        return {};
    if (!object.displayFormat.empty())
        return formatFloat(object.displayFormat, value);
    return core::floatToStr(value);
}

std::string systemText(const TppSystemVariable &v, core::TDateTime printTime, int pageNumber) {
    const core::FormatSettings &fs = core::defaultFormatSettings();
    switch (v.variable) {
    case SystemVariable::PrintDateTime:
        return core::formatDateTime(v.displayFormat.empty() ? fs.shortDateFormat + " " + fs.longTimeFormat
                                                            : v.displayFormat,
                                    printTime);
    case SystemVariable::Date:
        return core::formatDateTime(v.displayFormat.empty() ? fs.shortDateFormat : v.displayFormat,
                                    printTime);
    case SystemVariable::Time:
        return core::formatDateTime(v.displayFormat.empty() ? fs.longTimeFormat : v.displayFormat, printTime);
    case SystemVariable::PageNumber:
        return std::to_string(pageNumber);
    case SystemVariable::PageDescription:
        return "Page " + std::to_string(pageNumber);
    }
    return {};
}

} // namespace

std::string valueText(const core::Variant &value, const std::string &presented, const TextComponent &object) {
    if (value.isNull())
        return {};
    if (value.isNumber()) {
        const double number = value.toDouble();
        if (object.blankWhenZero && number == 0)
            return {};
        return object.displayFormat.empty() ? presented : formatFloat(object.displayFormat, number);
    }
    if (value.typeCode() == core::varDate && !object.displayFormat.empty())
        return core::formatDateTime(object.displayFormat, value.toDateTime());
    return presented;
}

std::string objectText(const TextComponent &object, ReportRun &run, int pageNumber) {
    switch (object.kind()) {
    case ComponentKind::TppLabel:
        return static_cast<const TppLabel &>(object).caption;
    case ComponentKind::TppDBText: {
        const auto &o = static_cast<const TppDBText &>(object);
        const dataset::Field &f = run.pipeline(o.pipeline).field(o.field);
        return valueText(f.value(), f.asString(), o);
    }
    case ComponentKind::TppDBMemo: {
        const auto &o = static_cast<const TppDBMemo &>(object);
        return run.pipeline(o.pipeline).field(o.field).asString();
    }
    case ComponentKind::TppDBCalc:
        return numberText(run.calcValue(static_cast<const TppDBCalc &>(object)), object);
    case ComponentKind::TppSystemVariable:
        return systemText(static_cast<const TppSystemVariable &>(object), run.generation().printTime,
                          pageNumber);
    default:
        return {};
    }
}

} // namespace r08::report

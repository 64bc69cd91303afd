#include "platform/dataset/ValueCompare.h"

#include "platform/db/Field.h"

namespace r08::dataset {

namespace {

template <typename T> int threeWay(const T &a, const T &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

CompareKind compareKindOf(db::DataType type) {
    if (type == db::DataType::dtDateTime || type == db::DataType::dtDateTimeStamp)
        return CompareKind::Date;
    if (db::isNumeric(type) || type == db::DataType::dtBoolean)
        return CompareKind::Number;
    return CompareKind::Text;
}

int compareValues(CompareKind kind, const core::Variant &a, const core::Variant &b) {
    switch (kind) {
    case CompareKind::Number:
        return threeWay(db::valueAsFloat(a), db::valueAsFloat(b));
    case CompareKind::Date:
        return threeWay(db::valueAsDateTime(a), db::valueAsDateTime(b));
    case CompareKind::Text:
        break;
    }
    return threeWay(db::valueAsString(a), db::valueAsString(b));
}

CompareKey compareKeyOf(CompareKind kind, const core::Variant &value) {
    switch (kind) {
    case CompareKind::Number:
        return db::valueAsFloat(value);
    case CompareKind::Date:
        return db::valueAsDateTime(value);
    case CompareKind::Text:
        break;
    }
    return db::valueAsString(value);
}

} // namespace r08::dataset

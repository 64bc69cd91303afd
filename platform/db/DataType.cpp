#include "platform/db/DataType.h"

namespace r08::db {

std::string dataTypeName(DataType type) {
    switch (type) {
    case DataType::dtUnknown:
        return "dtUnknown";
    case DataType::dtBoolean:
        return "dtBoolean";
    case DataType::dtSByte:
        return "dtSByte";
    case DataType::dtInt16:
        return "dtInt16";
    case DataType::dtInt32:
        return "dtInt32";
    case DataType::dtInt64:
        return "dtInt64";
    case DataType::dtDouble:
        return "dtDouble";
    case DataType::dtBCD:
        return "dtBCD";
    case DataType::dtFmtBCD:
        return "dtFmtBCD";
    case DataType::dtAnsiString:
        return "dtAnsiString";
    case DataType::dtWideString:
        return "dtWideString";
    case DataType::dtMemo:
        return "dtMemo";
    case DataType::dtWideMemo:
        return "dtWideMemo";
    case DataType::dtBlob:
        return "dtBlob";
    case DataType::dtDateTime:
        return "dtDateTime";
    case DataType::dtDateTimeStamp:
        return "dtDateTimeStamp";
    }
    return "dtUnknown";
}

bool isNumeric(DataType type) {
    switch (type) {
    case DataType::dtSByte:
    case DataType::dtInt16:
    case DataType::dtInt32:
    case DataType::dtInt64:
    case DataType::dtDouble:
    case DataType::dtBCD:
    case DataType::dtFmtBCD:
        return true;
    default:
        return false;
    }
}

bool isText(DataType type) {
    return type == DataType::dtAnsiString || type == DataType::dtWideString || type == DataType::dtMemo ||
           type == DataType::dtWideMemo;
}

} // namespace r08::db

#pragma once

#include <string>

namespace r08::db {

// The data types of the data-access layer, named as the module's code names them.
enum class DataType {
    dtUnknown,
    dtBoolean,
    dtSByte,
    dtInt16,
    dtInt32,
    dtInt64,
    dtDouble,
    dtBCD,    // packed decimal
    dtFmtBCD, // packed decimal of the wide kind
    dtAnsiString,
    dtWideString,
    dtMemo,
    dtWideMemo,
    dtBlob,
    dtDateTime,
    dtDateTimeStamp,
};

std::string dataTypeName(DataType type); // "dtFmtBCD"

bool isNumeric(DataType type);
bool isText(DataType type);

// How a driver describes one result column.
struct ColumnDescription {
    std::string name;
    DataType type = DataType::dtUnknown;
    int precision = 0; // 0 = not known
    int scale = -1;    // below 0 = not known
    int size = 0;      // text: maximum length in characters
};

} // namespace r08::db

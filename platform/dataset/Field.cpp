#include "platform/dataset/Field.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Field.h"

namespace r08::dataset {

namespace {

// The value as a field of `type` holds it, so that sorting and filtering see one kind of value
// per column whatever the caller passed in.
core::Variant asFieldType(const core::Variant &value, db::DataType type) {
    using enum db::DataType;
    if (value.isNull())
        return core::Variant::null();
    switch (type) {
    case dtSByte:
    case dtInt16:
    case dtInt32:
        return core::Variant::fromInt32(db::valueAsInteger(value));
    case dtInt64:
        return core::Variant::fromInt64(value.toInt64());
    case dtDouble:
    case dtBCD:
    case dtFmtBCD:
        return core::Variant::fromDouble(db::valueAsFloat(value));
    case dtDateTime:
    case dtDateTimeStamp:
        return core::Variant::fromDate(db::valueAsDateTime(value));
    case dtAnsiString:
    case dtWideString:
    case dtMemo:
    case dtWideMemo:
        return value.isText() ? value : core::Variant::fromUnicodeString(db::valueAsString(value));
    default:
        return value;
    }
}

} // namespace

Field::Field(ClientDataSet &owner, std::size_t index, db::ColumnDescription description)
    : owner_(&owner), index_(index), description_(std::move(description)) {
}

const core::Variant &Field::value() const {
    return owner_->currentValue(index_);
}

double Field::asFloat() const {
    return db::valueAsFloat(value());
}
std::int32_t Field::asInteger() const {
    return db::valueAsInteger(value());
}
core::TDateTime Field::asDateTime() const {
    return db::valueAsDateTime(value());
}
std::string Field::asString() const {
    return db::valueAsString(value());
}

void Field::setValue(const core::Variant &value) {
    owner_->checkEditState();
    owner_->setCurrentValue(index_, asFieldType(value, description_.type));
}

} // namespace r08::dataset

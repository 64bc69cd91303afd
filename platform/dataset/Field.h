#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/dataset/ProviderFlags.h"
#include "platform/db/DataType.h"

namespace r08::dataset {

class ClientDataSet;

// One column of a client dataset, reading and writing the value of the dataset's current row.
// Fields belong to their dataset and are made anew each time it opens.
class Field {
public:
    Field(ClientDataSet &owner, std::size_t index, db::ColumnDescription description);

    const std::string &fieldName() const { return description_.name; }
    db::DataType dataType() const { return description_.type; }
    int size() const { return description_.size; }
    const db::ColumnDescription &description() const { return description_; }
    std::size_t index() const { return index_; }

    // A new field is written on update and used to find its row: {pfInUpdate, pfInWhere}.
    TProviderFlags providerFlags() const { return providerFlags_; }
    void setProviderFlags(TProviderFlags flags) { providerFlags_ = flags; }
    bool required() const { return required_; }
    void setRequired(bool required) { required_ = required; }

    // The current row's value; NULL when the dataset has no current row. The conversions are the
    // data-access layer's (a NULL reads as 0, empty text or day 0).
    const core::Variant &value() const;
    bool isNull() const { return value().isNull(); }
    double asFloat() const;
    std::int32_t asInteger() const;
    core::TDateTime asDateTime() const;
    std::string asString() const;

    // Change the current row while the dataset is in edit state, else throw core::Exception
    // "Dataset not in edit or insert mode". The value is stored as the field's type holds it
    // (text "1" in a numeric field becomes the number 1); core::ConvertError when it does not fit.
    void setValue(const core::Variant &value);
    void setAsFloat(double value) { setValue(core::Variant::fromDouble(value)); }
    void setAsInteger(std::int32_t value) { setValue(core::Variant::fromInt32(value)); }
    void setAsDateTime(core::TDateTime value) { setValue(core::Variant::fromDate(value)); }
    void setAsString(std::string value) { setValue(core::Variant::fromUnicodeString(std::move(value))); }
    void clear() { setValue(core::Variant::null()); }

private:
    ClientDataSet *owner_;
    std::size_t index_;
    db::ColumnDescription description_;
    TProviderFlags providerFlags_{ProviderFlag::pfInUpdate, ProviderFlag::pfInWhere};
    bool required_ = false;
};

} // namespace r08::dataset

#include "platform/ui/TDBLookupComboBox.h"

#include <utility>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/BusyFlag.h"

namespace r08::ui {

namespace {

// Keys compare as texts when either is a text, else as numbers (a key read as a float finds the
// row whose key is a whole number).
bool sameKey(const core::Variant &a, const core::Variant &b) {
    if (a.isNull() || b.isNull())
        return false;
    if (a.isText() || b.isText())
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, &TDBLookupComboBox::onIndexChanged);
}

TDBLookupComboBox::~TDBLookupComboBox() {
    if (source_ && !lifetime_.expired())
        source_->dataSet()->removeChangeListener(listener_);
}

void TDBLookupComboBox::setListSource(dataset::DataSource *source, std::string keyField,
                                      std::string listField) {
    source_ = source;
    keyField_ = std::move(keyField);
    listField_ = std::move(listField);
    dataset::ClientDataSet *ds = source_->dataSet();
    lifetime_ = ds->lifetime();
    listener_ = ds->addChangeListener([this](dataset::DataChange change) {
        if (change == dataset::DataChange::Rows)
            reload();
    });
    reload();
}

void TDBLookupComboBox::reload() {
    const core::Variant chosen = KeyValue();
    fillList();
    if (!chosen.isNull())
        setKeyValue(chosen);
}

void TDBLookupComboBox::fillList() {
    const BusyFlag busy(reloading_); // the dataset does not move while the list is rebuilt
    clear();
    keys_.clear();
    dataset::ClientDataSet *ds = source_->dataSet();
    if (ds->active()) {
        const dataset::Field &key = ds->fieldByName(keyField_);
        const dataset::Field &text = ds->fieldByName(listField_);
        for (int row = 0; row < ds->recordCount(); ++row) {
            const auto &values = ds->rowValues(static_cast<std::size_t>(row));
            keys_.push_back(values[key.index()]);
            addItem(QString::fromStdString(db::valueAsString(values[text.index()])));
        }
    }
    setCurrentIndex(-1);
}

core::Variant TDBLookupComboBox::KeyValue() const {
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(index)]
                                                                : core::Variant::null();
}

void TDBLookupComboBox::setKeyValue(const core::Variant &value) {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (sameKey(keys_[i], value)) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    setCurrentIndex(-1);
}

void TDBLookupComboBox::showPopup() {
    droppedDown_ = true;
    QComboBox::showPopup();
}

void TDBLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (!std::exchange(droppedDown_, false))
        return;
    runHandler(window(), [this] {
        if (OnCloseUp)
            OnCloseUp(this);
    });
}

void TDBLookupComboBox::onIndexChanged(int index) {
    if (reloading_)
        return;
    dataset::ClientDataSet *ds = source_ ? source_->dataSet() : nullptr;
    if (ds && ds->active() && index >= 0)
        ds->setRecNo(index + 1);
    emit keyValueChanged();
}

} // namespace r08::ui

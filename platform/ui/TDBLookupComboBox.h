#pragma once

#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/ui/HandlerGuard.h"

namespace r08::dataset {
class DataSource;
enum class DataChange;
} // namespace r08::dataset

namespace r08::ui {

// A drop-down list over the rows of a list dataset: it shows `ListField` and its value is the
// `KeyField` of the chosen row. Choosing a row, by mouse or keyboard, moves the list dataset to it,
// so the window reads the chosen row's other fields there. `OnCloseUp` runs each time the
// drop-down list closes.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    void setListSource(dataset::DataSource *source, std::string keyField, std::string listField);

    // The key of the chosen row; NULL when nothing is chosen.
    core::Variant KeyValue() const;
    // Chooses the row whose key equals `value` (compared as numbers when both are numbers); nothing
    // is chosen when no row has it.
    void setKeyValue(const core::Variant &value);

    NotifyEvent OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

signals:
    // The chosen row changed (by the user or the program).
    void keyValueChanged();

private:
    void reload();
    void fillList();
    void onIndexChanged(int index);

    dataset::DataSource *source_ = nullptr;
    std::string keyField_;
    std::string listField_;
    std::vector<core::Variant> keys_;
    int listener_ = 0;
    std::weak_ptr<void> lifetime_;
    bool reloading_ = false;
    bool droppedDown_ = false; // Qt also hides a popup that never showed when the box hides
};

} // namespace r08::ui

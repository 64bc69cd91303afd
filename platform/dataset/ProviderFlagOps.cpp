#include "platform/dataset/ProviderFlagOps.h"

#include <algorithm>

#include "platform/dataset/ClientDataSet.h"

namespace r08::dataset {

void setFlagKey(ClientDataSet &dataSet, const std::vector<std::string> &keys) {
    if (keys.empty())
        return;
    for (Field &field : dataSet.fields()) {
        if (std::find(keys.begin(), keys.end(), field.fieldName()) != keys.end()) {
            field.setProviderFlags(
                {ProviderFlag::pfInUpdate, ProviderFlag::pfInWhere, ProviderFlag::pfInKey});
        } else {
            TProviderFlags flags = field.providerFlags();
            flags.exclude(ProviderFlag::pfInWhere);
            field.setProviderFlags(flags);
        }
    }
}

void setFlagField(ClientDataSet &dataSet, const std::vector<std::string> &names, TProviderFlags flags) {
    for (const std::string &name : names) {
        Field &field = dataSet.fieldByName(name);
        field.setProviderFlags(flags);
        field.setRequired(false);
    }
}

} // namespace r08::dataset

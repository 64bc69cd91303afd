#pragma once

#include <string>
#include <vector>

#include "platform/dataset/ProviderFlags.h"

namespace r08::dataset {

class ClientDataSet;

// Marks the key fields of a data-entry dataset: each field whose name is one of `keys` (exact,
// case-sensitive) gets exactly {pfInUpdate, pfInWhere, pfInKey}; every other field loses
// pfInWhere and keeps its other flags. Names that match no field are ignored; an empty `keys`
// changes nothing.
void setFlagKey(ClientDataSet &dataSet, const std::vector<std::string> &keys);

// Gives each named field, in order, exactly `flags` and clears its required flag. Stops at the
// first unknown name with the dataset's "Field 'X' not found"; fields named before it keep
// their new flags.
void setFlagField(ClientDataSet &dataSet, const std::vector<std::string> &names, TProviderFlags flags);

} // namespace r08::dataset

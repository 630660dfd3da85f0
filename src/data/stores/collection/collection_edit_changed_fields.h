#pragma once

#include "models/collection/collection_item.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The names of the edited fields that differ between two versions of an owned copy, always in the same fixed order;
// the sync bookkeeping stamps them. Empty when there is no old version.
std::vector<std::string> collectionEditChangedFields(const std::optional<CollectionItem>& from,
                                                     const CollectionItem& to);

} // namespace tessavane

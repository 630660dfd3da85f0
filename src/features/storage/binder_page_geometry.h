#pragma once

#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// The pockets of a binder page, from a location's stored layout. Pockets are numbered from 1 and fill the grid row
// by row.
namespace BinderPageGeometry {

// No side counts more than this many pockets, however large the stored (or synced) layout is.
inline constexpr std::int64_t maximumSide = 50;

// A stored side: negative counts as 0, and at most `maximumSide`.
std::int64_t side(std::int64_t stored);
// The columns when there are more than one, else 1.
int columnCount(const CollectionLocation& location);
// The product of the two sides when it is more than 1, else a single pocket.
std::int64_t pocketCount(const CollectionLocation& location);
// Whether the location's page shows as a binder page: containers, binders and pages.
bool showsBinderPage(const CollectionLocation& location);
// The first record whose slot is the pocket; null when none.
const CollectionItemRecord* pocketRecord(const std::vector<CollectionItemRecord>& records, std::int64_t pocket);
// "Slot 2" for an empty pocket, "Pikachu. Slot 5" for a filled one.
std::string pocketAccessibilityLabel(std::int64_t pocket, const CollectionItemRecord* record);

} // namespace BinderPageGeometry

} // namespace tessavane

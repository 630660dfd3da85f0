/*
 * Turns a location's stored layout into column and pocket counts, and finds and labels the record
 * in a pocket. Both counts pass through side(), so a negative or huge stored value cannot reach
 * the view.
 */
#include "features/storage/binder_page_geometry.h"

#include "foundation/localization/l10n.h"

#include <algorithm>

namespace tessavane::BinderPageGeometry {

std::int64_t side(std::int64_t stored)
{
    return std::clamp<std::int64_t>(stored, 0, maximumSide);
}

int columnCount(const CollectionLocation& location)
{
    const std::int64_t columns = side(location.layoutColumns);
    return columns > 1 ? static_cast<int>(columns) : 1;
}

std::int64_t pocketCount(const CollectionLocation& location)
{
    // Each side is limited before multiplying, so the product is at most 50 * 50 = 2500 and cannot
    // overflow. A layout of 3 columns and 0 rows gives 0 and becomes one pocket.
    const std::int64_t pockets = side(location.layoutColumns) * side(location.layoutRows);
    return pockets > 1 ? pockets : 1;
}

bool showsBinderPage(const CollectionLocation& location)
{
    return location.kind == LocationKind::container || location.kind == LocationKind::binder ||
           location.kind == LocationKind::page;
}

// The result points into the caller's vector and is valid only as long as that vector is neither
// changed nor destroyed.
const CollectionItemRecord* pocketRecord(const std::vector<CollectionItemRecord>& records, std::int64_t pocket)
{
    const auto found = std::find_if(records.begin(), records.end(), [pocket](const CollectionItemRecord& record) {
        return record.item.slot == pocket;
    });
    return found == records.end() ? nullptr : &*found;
}

std::string pocketAccessibilityLabel(std::int64_t pocket, const CollectionItemRecord* record)
{
    const std::string slot = L10n::text("collection.slot");
    if (!record) {
        return formatLocalized("%@ %lld", {slot, pocket});
    }
    return formatLocalized("%@. %@ %lld", {record->cardName, slot, pocket});
}

} // namespace tessavane::BinderPageGeometry

/*
 * Formats page and slot separately, then joins whichever are present.
 */
#include "models/collection/storage_placement_text.h"

#include "foundation/localization/l10n.h"

namespace tessavane::StoragePlacementText {

std::optional<std::string> text(const std::optional<std::int64_t>& page, const std::optional<std::int64_t>& slot)
{
    // Tests presence, not value, so page 0 still yields a text.
    const std::optional<std::string> pageText =
        page ? std::optional(L10n::resolved("collection.page_number", "Page %lld", {*page})) : std::nullopt;
    const std::optional<std::string> slotText =
        slot ? std::optional(L10n::resolved("collection.slot_number", "Slot %lld", {*slot})) : std::nullopt;
    if (pageText && slotText) {
        return *pageText + " \u00B7 " + *slotText;
    }
    // At most one text exists here; with neither, the empty slotText is returned as none.
    return pageText ? pageText : slotText;
}

} // namespace tessavane::StoragePlacementText

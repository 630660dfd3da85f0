/*
 * Derives the control row's texts and its compact-or-full choice from plain values, with no state
 * kept between calls.
 */
#include "models/collection/desktop_collection_control_texts.h"

#include "foundation/localization/l10n.h"

#include <cstdint>

namespace tessavane::DesktopCollectionControlTexts {

std::string filterButtonTitle(int activeFilterCount)
{
    // Zero and negative counts both take the plain title, so the number shown is at least 1.
    if (activeFilterCount < 1) {
        return L10n::text("desktop.filters");
    }
    return L10n::resolved("collection.filters_count", "Filters %lld", {std::int64_t{activeFilterCount}});
}

std::optional<std::string> selectionLabel(std::size_t selectedCount)
{
    if (selectedCount < 2) {
        return std::nullopt;
    }
    return L10n::resolved("desktop.selected_count", "%lld Selected", {static_cast<std::int64_t>(selectedCount)});
}

std::string sortAccessibilityValue(CollectionSort sort, bool ascending)
{
    return std::string(toString(sort)) + "|" + (ascending ? "asc" : "desc");
}

bool usesCompactRow(int fullRowWidth, int availableWidth)
{
    // Strictly greater: a full row that fits exactly, such as 600 in 600, stays full.
    return fullRowWidth > availableWidth;
}

} // namespace tessavane::DesktopCollectionControlTexts

#pragma once

#include "models/collection/collection_sort.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tessavane {

// Texts and choices of the collection page's control row that need no display.
namespace DesktopCollectionControlTexts {

// The filter button's title: the plain "desktop.filters" title without active filters, else "Filters n".
std::string filterButtonTitle(int activeFilterCount);
// The selection count beside the controls; none for fewer than two selected copies.
std::optional<std::string> selectionLabel(std::size_t selectedCount);
// The sort menu's accessibility value: the sort's raw value, "|", then "asc" or "desc".
std::string sortAccessibilityValue(CollectionSort sort, bool ascending);
// The compact control row is used when the full row's ideal width exceeds the width offered.
bool usesCompactRow(int fullRowWidth, int availableWidth);

} // namespace DesktopCollectionControlTexts

} // namespace tessavane

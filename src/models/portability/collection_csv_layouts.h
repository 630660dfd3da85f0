#pragma once

#include "models/portability/collection_export_document.h"

#include <string>
#include <vector>

namespace tessavane {

// The four column layouts of the CSV exports: the collection (28 columns; also the wishlist and a selection), the
// trade list (7), the sale list (10) and the set checklist (7).
namespace CollectionCSVLayouts {

const std::vector<std::string>& header(const CollectionExportMode& mode);
// The item's cells in the mode's column order, before escaping.
std::vector<std::string> fields(const CollectionExportItem& item, const CollectionExportMode& mode);
// Appends the item's escaped cells joined by ","; no line end.
void appendRow(std::string& csv, const CollectionExportItem& item, const CollectionExportMode& mode);
// The header row and one row per item, joined by "\n" without a final line feed.
std::string text(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items);

// The minimum alone, or the minimum, "–" and a different maximum; "" without a minimum.
std::string suggestedCondition(const CollectionExportItem& item);

} // namespace CollectionCSVLayouts

} // namespace tessavane

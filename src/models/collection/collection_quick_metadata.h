#pragma once

#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One label and value row of an owned copy's quick facts; the label is a string-table key, the value is shown as is.
struct CollectionQuickMetadataRow {
    std::string titleKey;
    std::string value;

    friend bool operator==(const CollectionQuickMetadataRow&, const CollectionQuickMetadataRow&) = default;
};

// The quick facts of an owned copy from its record and, when given, its catalog card, in a fixed order: set, number,
// rarity (the catalog's only when the record has none), finish, HP, energy types (else the supertype), illustrator,
// condition, quantity, the favourite, trade and sale flags that are set, storage, `valuationText` and the scan date.
// Rows without a value are left out; the quantity is always there.
std::vector<CollectionQuickMetadataRow> collectionQuickMetadataRows(const CollectionItemRecord& record,
                                                                    const std::optional<CatalogCardDetail>& catalog,
                                                                    const std::optional<std::string>& valuationText);
// The foil finish's text, else the variant name, else empty.
std::string collectionRecordFoilText(const CollectionItemRecord& record);
// The energy-type row's value: the catalog's type names joined by ", ", else its supertype; none without a catalog.
std::optional<std::string> collectionQuickMetadataCatalogType(const std::optional<CatalogCardDetail>& catalog);

} // namespace tessavane

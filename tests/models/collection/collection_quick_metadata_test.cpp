#include "domain/models/collection/collection_quick_metadata.h"
#include "foundation/localization/l10n.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

std::vector<std::string> titles(const std::vector<CollectionQuickMetadataRow>& rows)
{
    std::vector<std::string> keys;
    for (const auto& row : rows) {
        keys.push_back(row.titleKey);
    }
    return keys;
}

TEST(CollectionQuickMetadataTest, ABareCopyStillShowsItsQuantity)
{
    CollectionItemRecord bare;
    bare.item.quantity = 0;
    bare.collectorNumber = "";
    EXPECT_EQ(collectionQuickMetadataRows(bare, std::string()),
              (std::vector<CollectionQuickMetadataRow>{{"collection.quantity", "0"}}));
}

TEST(CollectionQuickMetadataTest, AFullCopyShowsEveryFactInOrderWithItsFlagsNamed)
{
    CollectionItemRecord full;
    full.setName = "Base Set";
    full.collectorNumber = "4/102";
    full.rarityName = "Rare Holo";
    full.variantKey = "holofoil";
    full.conditionName = "Near Mint";
    full.item.quantity = 2;
    full.ownedCardFavorite = true;
    full.item.isForSale = true;
    full.locationPath = "Binder A \u2192 Page 3";
    full.item.scannedAt = Timestamp{};
    const auto rows = collectionQuickMetadataRows(full, std::string("$4.50"));
    EXPECT_EQ(titles(rows),
              (std::vector<std::string>{"card.set", "card.collector_number", "card.rarity", "card.foil_type",
                                        "collection.condition", "collection.quantity", "collection.favorite",
                                        "collection.for_sale", "collection.storage", "desktop.estimated_value",
                                        "collection.scanned_on"}));
    EXPECT_EQ(rows[3].value, L10n::text("card.foil_holofoil"));
    EXPECT_EQ(rows[6].value, L10n::text("collection.favorite"));
    EXPECT_EQ(rows[9].value, "$4.50");
}

TEST(CollectionQuickMetadataTest, AnUnknownFinishShowsTheVariantsName)
{
    CollectionItemRecord record;
    record.variantName = "First Edition";
    const auto rows = collectionQuickMetadataRows(record, std::nullopt);
    ASSERT_EQ(titles(rows), (std::vector<std::string>{"card.foil_type", "collection.quantity"}));
    EXPECT_EQ(rows.front().value, "First Edition");
}

} // namespace
} // namespace tessavane

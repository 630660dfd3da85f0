/*
 * Checks the short list of facts shown for a copy: which rows appear, in what order and with which
 * values. Rows are built from the collection record, an optional catalog card that fills gaps and
 * adds facts, and an optional price text that arrives already formatted. A row without a value is
 * left out, except the quantity, which is always expected. Small helpers reduce the rows to their
 * keys or look one up, so that a test can check order and content separately.
 */
#include "foundation/localization/l10n.h"
#include "models/collection/collection_quick_metadata.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Keeps the order of the rows, so comparing the result checks both which rows exist and how they
// are arranged.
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
    // Zero is shown as "0", while the empty collector number and the empty price text produce no
    // row.
    bare.item.quantity = 0;
    bare.collectorNumber = "";
    EXPECT_EQ(collectionQuickMetadataRows(bare, std::nullopt, std::string()),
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
    // A default timestamp is still a present one, so the scan row appears.
    full.item.scannedAt = Timestamp{};
    const auto rows = collectionQuickMetadataRows(full, std::nullopt, std::string("$4.50"));
    EXPECT_EQ(titles(rows),
              (std::vector<std::string>{"card.set", "card.collector_number", "card.rarity", "card.foil_type",
                                        "collection.condition", "collection.quantity", "collection.favorite",
                                        "collection.for_sale", "collection.storage", "card.estimated_market_value",
                                        "collection.scanned_on"}));
    // The indexes follow the order checked above: 3 is the foil type, 6 the favorite flag, 9 the
    // market value. The foil row shows the localized name and not the raw key "holofoil", and a
    // flag row repeats its own title as its value.
    EXPECT_EQ(rows[3].value, L10n::text("card.foil_holofoil"));
    EXPECT_EQ(rows[6].value, L10n::text("collection.favorite"));
    EXPECT_EQ(rows[9].value, "$4.50");
}

TEST(CollectionQuickMetadataTest, AnUnknownFinishShowsTheVariantsName)
{
    CollectionItemRecord record;
    // This name maps to no foil type, so the row falls back to the name itself instead of
    // disappearing.
    record.variantName = "First Edition";
    const auto rows = collectionQuickMetadataRows(record, std::nullopt, std::nullopt);
    // A fatal check, because front() on an empty list would be undefined behavior.
    ASSERT_EQ(titles(rows), (std::vector<std::string>{"card.foil_type", "collection.quantity"}));
    EXPECT_EQ(rows.front().value, "First Edition");
}

// Builds a catalog card with just types and supertype set, the two inputs of the type row. Tests
// add further fields afterwards.
CatalogCardDetail catalogCard(std::vector<std::string> typeNames, std::optional<std::string> supertype)
{
    CatalogCardDetail catalog;
    catalog.card.supertype = std::move(supertype);
    for (auto& name : typeNames) {
        TCGType type;
        type.name = std::move(name);
        catalog.tcgTypes.push_back(std::move(type));
    }
    return catalog;
}

// Returns an empty optional for a missing row, which keeps "no row" distinct from a row with an
// empty value.
std::optional<std::string> valueOf(const std::vector<CollectionQuickMetadataRow>& rows, const std::string& key)
{
    for (const auto& row : rows) {
        if (row.titleKey == key) {
            return row.value;
        }
    }
    return std::nullopt;
}

TEST(CollectionQuickMetadataTest, TheCatalogAddsHPTypesAndIllustratorBetweenFinishAndCondition)
{
    CollectionItemRecord record;
    record.conditionName = "Near Mint";
    // The supertype is set as well, to show that it stays out of the row when type names exist:
    // the value is "Fire, Water".
    auto catalog = catalogCard({"Fire", "Water"}, "Pokémon");
    catalog.card.hp = 120;
    // The optional has to be filled before its name can be assigned, and emplace returns a
    // reference to the new object.
    catalog.illustrator.emplace().name = "Ken Sugimori";
    catalog.rarity.emplace().name = "Rare";
    const auto rows = collectionQuickMetadataRows(record, catalog, std::nullopt);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"card.rarity", "card.hp", "card.tcg_type", "card.illustrator",
                                                      "collection.condition", "collection.quantity"}));
    EXPECT_EQ(valueOf(rows, "card.rarity"), "Rare");
    EXPECT_EQ(valueOf(rows, "card.hp"), "120");
    EXPECT_EQ(valueOf(rows, "card.tcg_type"), "Fire, Water");
}

TEST(CollectionQuickMetadataTest, TheRarityAndTypeRowsFallBackOnlyWhereTheirRulesSay)
{
    struct Case {
        const char* name;
        std::optional<std::string> rarityName;
        std::optional<CatalogCardDetail> catalog;
        std::optional<std::string> rarity;
        std::optional<std::string> type;
    };
    auto rare = catalogCard({}, "Trainer");
    rare.rarity.emplace().name = "Uncommon";
    // An empty rarity in the record hides the row, and just an absent one lets the catalog's
    // "Uncommon" through. The type row uses the type names, then the supertype, so a card without
    // types shows "Trainer". A blank type name counts as none, and with no supertype either there
    // is no row.
    const Case cases[] = {
        {"an empty record rarity hides the row", std::string(), rare, std::nullopt, "Trainer"},
        {"an absent record rarity takes the catalog's", std::nullopt, rare, "Uncommon", "Trainer"},
        {"the record's rarity wins", std::string("Common"), rare, "Common", "Trainer"},
        {"no catalog: no type row", std::string("Common"), std::nullopt, "Common", std::nullopt},
        {"no types and no supertype: no type row", std::nullopt, catalogCard({""}, std::nullopt), std::nullopt,
         std::nullopt},
    };
    for (const Case& testCase : cases) {
        CollectionItemRecord record;
        record.rarityName = testCase.rarityName;
        const auto rows = collectionQuickMetadataRows(record, testCase.catalog, std::nullopt);
        EXPECT_EQ(valueOf(rows, "card.rarity"), testCase.rarity) << testCase.name;
        EXPECT_EQ(valueOf(rows, "card.tcg_type"), testCase.type) << testCase.name;
        // A new record starts with a quantity of one, and its row is there whatever the catalog
        // holds.
        EXPECT_EQ(valueOf(rows, "collection.quantity"), "1") << testCase.name;
    }
}

} // namespace
} // namespace tessavane

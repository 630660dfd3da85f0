/*
 * Checks how CollectionStore finds surplus copies, using quantities written straight into the
 * fixture database. One test ties the summary's totals to the detailed records for the same
 * threshold; the other fixes the order in which records are returned.
 */
#include "data/stores/collection/collection_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

TEST(CollectionStoreDuplicatesTest, ExtraCopiesAreTheQuantityAboveTheNumberKept)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    db.execute("UPDATE collection_items SET quantity = 1 WHERE id = 'item-charizard-1';"
               "UPDATE collection_items SET quantity = 3 WHERE id = 'item-charizard-2';"
               "UPDATE collection_items SET quantity = 5 WHERE id = 'item-pikachu-1';");
    CollectionStore store(db);
    // With quantities 1, 3 and 5, threshold 1 leaves surpluses of 2 and 4, so two records and 6
    // extra copies; threshold 3 leaves only 5 - 3 = 2. Thresholds 0 and -4 give the same result as
    // 1.
    const struct {
        std::int64_t threshold;
        DuplicateSummary summary;
    } cases[] = {{1, {2, 6}}, {3, {1, 2}}, {0, {2, 6}}, {-4, {2, 6}}, {5, {0, 0}}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(store.duplicateSummary(testCase.threshold), testCase.summary) << testCase.threshold;
        std::int64_t extra = 0;
        for (const auto& record : store.duplicateRecords(testCase.threshold)) {
            extra += record.extraCopies;
        }
        EXPECT_EQ(extra, testCase.summary.extraCopies) << testCase.threshold;
    }
}

TEST(CollectionStoreDuplicatesTest, RecordsComeByExtraCopiesThenCardNameThenItem)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Equal quantities force the tie-breaks, and item-raichu-b goes in before item-raichu-a so
    // that insertion order cannot pass for id order. Mr. Mime's 9 copies put it first despite its
    // name.
    db.execute(std::string("UPDATE collection_items SET quantity = 3;"
                           "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                           "('item-raichu-b', '") +
               Keys::raichu + "', 3, 'x', 'x'), ('item-raichu-a', '" + Keys::raichu +
               "', 3, 'x', 'x'), ('item-mime', '" + Keys::mrMime + "', 9, 'x', 'x');");
    std::vector<std::string> order;
    for (const auto& record : CollectionStore(db).duplicateRecords(1)) {
        order.push_back(record.item.cardName + "/" + record.id().rawValue() + "/" + std::to_string(record.extraCopies));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Mr. Mime/item-mime/8", "Charizard/item-charizard-1/2",
                                               "Charizard/item-charizard-2/2", "Pikachu/item-pikachu-1/2",
                                               "Raichu/item-raichu-a/2", "Raichu/item-raichu-b/2"}));
}

} // namespace
} // namespace tessavane

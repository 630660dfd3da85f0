/*
 * Checks how the collection store pages through the copies held of one card, with and without a
 * variant filter. Each test writes rows with plain SQL through the fixture's database and then
 * reads them back through the store, so ids and timestamps are exactly those in the SQL. The first
 * test covers order, offset, limit and counts. The second compares each paged record with the one
 * the single-record read gives.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class CollectionOwnedCopiesTest : public testing::EmptyCollectionFixture {
protected:
    // Reduces a page to its ids, so an expectation shows both which copies came back and in what
    // order. The card is fixed; no variant means copies of any variant, including those stored
    // without one.
    std::vector<std::string> ids(const std::optional<CardVariantID>& variant, std::int64_t offset, std::int64_t limit)
    {
        std::vector<std::string> found;
        for (const auto& record :
             CollectionStore(db()).ownedCopies(CardID("card.tcgdex.base1-4"), variant, offset, limit)) {
            found.push_back(record.item.id.rawValue());
        }
        return found;
    }
};

TEST_F(CollectionOwnedCopiesTest, PagesOneCardsCopiesNewestFirstAndByIdentifierAmongEquals)
{
    // c-a and c-b share a timestamp and are inserted in reverse id order, so insertion order
    // cannot pass for the tie-break. The row 'other' is the newest of all but belongs to another
    // card; it would lead the page if the card filter were lost.
    db().execute("INSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, updated_at)"
                 " VALUES"
                 " ('c-old', 'card.tcgdex.base1-4', NULL, 3, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),"
                 " ('c-b', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 1, '2024-02-01T00:00:00.000Z',"
                 "  '2024-02-01T00:00:00.000Z'),"
                 " ('c-a', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 1, '2024-02-01T00:00:00.000Z',"
                 "  '2024-02-01T00:00:00.000Z'),"
                 " ('c-new', 'card.tcgdex.base1-4', NULL, 1, '2024-03-01T00:00:00.000Z', '2024-03-01T00:00:00.000Z'),"
                 " ('other', 'card.tcgdex.base1-58', NULL, 1, '2024-04-01T00:00:00.000Z',"
                 "  '2024-04-01T00:00:00.000Z');");
    EXPECT_EQ(ids(std::nullopt, 0, 50), (std::vector<std::string>{"c-new", "c-a", "c-b", "c-old"}));
    EXPECT_EQ(ids(std::nullopt, 1, 2), (std::vector<std::string>{"c-a", "c-b"}));
    // An offset equal to the number of copies gives an empty page, not an error.
    EXPECT_EQ(ids(std::nullopt, 4, 50), std::vector<std::string>{});
    const CardVariantID holo("card.tcgdex.base1-4.variant.holo");
    EXPECT_EQ(ids(holo, 0, 50), (std::vector<std::string>{"c-a", "c-b"}));

    CollectionStore store(db());
    // The count is of rows, not of quantities: c-old alone holds 3, so a sum would give 6 here.
    EXPECT_EQ(store.ownedCopyCount(CardID("card.tcgdex.base1-4"), std::nullopt), 4);
    EXPECT_EQ(store.ownedCopyCount(CardID("card.tcgdex.base1-4"), holo), 2);
    EXPECT_EQ(store.ownedCopyCount(CardID("card.tcgdex.base1-14"), std::nullopt), 0);
    const auto page = store.ownedCopies(CardID("card.tcgdex.base1-4"), std::nullopt, 0, 1);
    // Stops the test before front() is called on an empty page, which would be undefined.
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().cardName, "Charizard");
    EXPECT_EQ(page.front().setName, "Base Set");
}


TEST_F(CollectionOwnedCopiesTest, EachCopyReadsAsItsOwnRecordWithTheCardsColumnsReadOnceForThePage)
{
    // Only c-placed has a location, a variant and the trade mark, so the two records differ in
    // their own columns. The favourite flag is stored per card, and so must show on both.
    db().execute("INSERT INTO collection_locations (id, parent_id, name, kind) VALUES"
                 " ('shelf', NULL, 'Shelf', 'box'), ('blue', 'shelf', 'Blue', 'binder');"
                 "INSERT INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES"
                 " ('card.tcgdex.base1-4', 1, '2024-01-01T00:00:00.000Z');"
                 "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, location_id, is_for_trade,"
                 " created_at, updated_at) VALUES"
                 " ('c-placed', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 2, 'blue', 1,"
                 "  '2024-02-01T00:00:00.000Z', '2024-02-01T00:00:00.000Z'),"
                 " ('c-loose', 'card.tcgdex.base1-4', NULL, 1, NULL, 0, '2024-01-01T00:00:00.000Z',"
                 "  '2024-01-01T00:00:00.000Z');");
    CollectionStore store(db());
    const auto page = store.ownedCopies(CardID("card.tcgdex.base1-4"), std::nullopt, 0, 50);
    ASSERT_EQ(page.size(), 2u);
    for (const auto& record : page) {
        // The single read returns an optional; wrapping the paged record lets one comparison fail
        // both on a differing field and on a record not found.
        EXPECT_EQ(std::optional(record), store.collectionItemRecord(record.item.id)) << record.item.id.rawValue();
        EXPECT_TRUE(record.ownedCardFavorite);
    }
    // c-placed is the newer copy and so comes first; its path starts at the root location.
    EXPECT_EQ(page.front().locationPath, "Shelf \u2192 Blue");
    const auto holo = store.ownedCopies(CardID("card.tcgdex.base1-4"),
                                        CardVariantID("card.tcgdex.base1-4.variant.holo"), 0, 50);
    ASSERT_EQ(holo.size(), 1u);
    // Filtering by variant narrows the page but must not change what a record holds.
    EXPECT_EQ(holo.front(), page.front());
}

} // namespace
} // namespace tessavane

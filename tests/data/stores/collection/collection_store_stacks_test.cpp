/*
 * Checks stored collection stacks against the copies they summarise. The fixture builds two pairs
 * of text lists: stack rows as stored and as grouped from collection_items, and the stacked browse
 * page as the store returns it and as plain SQL derives it. Tests change the data through the
 * store, or behind its back with raw SQL, and then compare the lists of a pair. Lists are compared
 * element by element, so the two queries of a pair must print the same columns in the same order
 * and sort alike.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/errors/app_error.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

constexpr char collectionStoreStacksHolo[] = "card.tcgdex.base1-4.variant.holo";
constexpr char collectionStoreStacksFirstEdition[] = "card.tcgdex.base1-4.variant.first_edition";

class CollectionStacksTest : public testing::EmptyCollectionFixture {
protected:
    // The stacks as their copies define them, with the number of copies they account for.
    std::vector<std::string> stacksOfCopies()
    {
        // MIN(created_at) and MIN(id) are taken independently, so a stack's time and its id may
        // come from different copies. COALESCE puts copies without a variant under the empty key,
        // is_for_trade = 1 adds one per matching copy, and NOT EXISTS yields 1 once the card row
        // is gone.
        auto rows = db().query(
            "SELECT card_id || '|' || COALESCE(card_variant_id, '') || '|' || MIN(created_at) || '|' || MIN(id) || "
            "'|' || SUM(quantity) || '|' || COUNT(*) || '|' || SUM(is_for_trade = 1) || '|' || "
            "NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = ci.card_id) FROM collection_items ci "
            "GROUP BY card_id, COALESCE(card_variant_id, '') ORDER BY 1;",
            {}, [](SQLiteStatement& row) { return row.string(0); });
        // The trailing entry compares the number of copy rows with the stored total, which the
        // per-stack lines alone would not cover.
        rows.push_back("copies " + std::to_string(count("collection_items")));
        return rows;
    }

    std::vector<std::string> storedStacks()
    {
        // The column order mirrors stacksOfCopies, with variant_key in the place of the coalesced
        // variant. Sorting by the joined text lets the two vectors line up.
        auto rows = db().query("SELECT card_id || '|' || variant_key || '|' || first_created_at || '|' || item_id || "
                               "'|' || quantity || '|' || row_count || '|' || trade_row_count || '|' || card_missing "
                               "FROM collection_stacks ORDER BY 1;",
                               {}, [](SQLiteStatement& row) { return row.string(0); });
        // The scalar subquery is NULL when the totals table has no row; COALESCE turns that into
        // 0, the count an empty collection gives.
        rows.push_back("copies " + std::to_string(db().scalarInt(
                                       "SELECT COALESCE((SELECT copies FROM collection_stack_totals), 0);")));
        return rows;
    }

    std::vector<std::string> stackPage()
    {
        CollectionQuery query;
        query.aggregateStacks = true;
        // The limit must stay above the number of stacks a test creates, or the page would be cut
        // short while the SQL side lists them all.
        query.limit = 100;
        std::vector<std::string> page;
        for (const auto& record : CollectionStore(db()).browseCollection(query, {})) {
            // A record without a stack quantity prints as x0, which no stack of positive
            // quantities can match, so a missing value shows up as a difference.
            page.push_back(record.item.id.rawValue() + " x" + std::to_string(record.stackQuantity.value_or(0)));
        }
        page.push_back("count " + std::to_string(CollectionStore(db()).browseCollectionCount(query, {})));
        return page;
    }

    // States the expected page order: the stack with the newest first copy leads, and equal times
    // fall back to the lowest id. The quantity is the sum over the stack, not its number of rows.
    std::vector<std::string> stackPageOfCopies()
    {
        auto page = db().query("SELECT MIN(id) || ' x' || SUM(quantity) FROM collection_items "
                               "GROUP BY card_id, COALESCE(card_variant_id, '') "
                               "ORDER BY MIN(created_at) DESC, MIN(id);",
                               {}, [](SQLiteStatement& row) { return row.string(0); });
        // The size is read before push_back runs, so the count covers the stacks and not this
        // extra entry.
        page.push_back("count " + std::to_string(page.size()));
        return page;
    }

    CollectionItem copy(const std::string& id, const std::string& card, const char* variant, int minutesAgo)
    {
        auto item = makeItem(id, card, minutesAgo);
        // A null variant leaves the field as makeItem set it; the tests use that for copies meant
        // to stand apart from the holo and first edition stacks.
        if (variant) {
            item.cardVariantID = CardVariantID(variant);
        }
        return item;
    }
};

// The steps run in order on one database, each building on the rows the previous ones left, so
// moving or removing one changes what the later ones exercise.
TEST_F(CollectionStacksTest, EveryWriteOfACopyKeepsItsStacksAsItsCopiesDefineThem)
{
    struct Step {
        const char* name;
        std::function<void(CollectionStore&)> write;
    };
    const Step steps[] = {
        {"insert", [&](CollectionStore&) { insert(copy("a", Keys::charizard, collectionStoreStacksHolo, 5)); }},
        {"insert into the same stack, older",
         [&](CollectionStore&) { insert(copy("b", Keys::charizard, collectionStoreStacksHolo, 9)); }},
        {"insert without a variant", [&](CollectionStore&) { insert(copy("c", Keys::charizard, nullptr, 1)); }},
        {"insert another card", [&](CollectionStore&) { insert(copy("d", Keys::pikachuBase, nullptr, 3)); }},
        {"increment",
         [](CollectionStore& store) {
             EXPECT_TRUE(
                 store.incrementCollectionQuantity(CollectionItemID("a"), 3, CollectionActivitySource::manual, false));
         }},
        {"increment copies of several stacks at once, one of them twice",
         [](CollectionStore& store) {
             // With copies starting at quantity 1, a goes 4 + 2 + 1 = 7, c goes to 5 and d to 2.
             // Naming a twice checks that both amounts reach the holo stack, which then holds 7 +
             // 1 = 8 with b.
             store.incrementCollectionQuantities({{CollectionItemID("a"), 2},
                                                  {CollectionItemID("c"), 4},
                                                  {CollectionItemID("d"), 1},
                                                  {CollectionItemID("a"), 1}},
                                                 CollectionActivitySource::manual, false);
         }},
        {"increments naming an unknown copy change nothing",
         [](CollectionStore& store) {
             // The known copy d comes first in the batch, so its unchanged quantity shows that the
             // failure on zz undid or prevented the whole batch rather than just the unknown
             // entry.
             const auto before = store.collectionItem(CollectionItemID("d"))->quantity;
             EXPECT_THROW(store.incrementCollectionQuantities({{CollectionItemID("d"), 1}, {CollectionItemID("zz"), 1}},
                                                              CollectionActivitySource::manual, false),
                          AppError);
             EXPECT_EQ(store.collectionItem(CollectionItemID("d"))->quantity, before);
         }},
        {"edit moves the copy to another variant and marks it for trade",
         [](CollectionStore& store) {
             auto item = *store.collectionItem(CollectionItemID("b"));
             // The edit changes the stack key, so b has to leave the holo stack and appear in a
             // first edition one, while its trade flag counts only in the new place.
             item.cardVariantID = CardVariantID(collectionStoreStacksFirstEdition);
             item.isForTrade = true;
             store.updateCollectionItem(item, {});
         }},
        {"trade flag on a stack",
         [](CollectionStore& store) { store.setCollectionTrade(CollectionItemID("c"), true, std::nullopt); }},
        {"duplicate", [](CollectionStore& store) { store.duplicateCollectionItem(CollectionItemID("d")); }},
        {"delete the older copy of a stack",
         [](CollectionStore& store) {
             store.deleteCollectionItem(CollectionItemID("a"), false, CollectionActivitySource::manual);
         }},
        {"delete the last copy of a stack",
         [](CollectionStore& store) {
             store.deleteCollectionItem(CollectionItemID("b"), false, CollectionActivitySource::manual);
         }},
    };
    // Both comparisons follow each step, so a failure names the first write after which stacks and
    // copies drift apart.
    for (const auto& step : steps) {
        CollectionStore store(db());
        step.write(store);
        EXPECT_EQ(storedStacks(), stacksOfCopies()) << step.name;
        EXPECT_EQ(stackPage(), stackPageOfCopies()) << step.name;
    }
    // Left over are the Charizard stack without a variant, holding c, and the Pikachu stack with d
    // and its duplicate. The stacks emptied by the edit and the two deletes must be gone, not kept
    // with zero rows.
    EXPECT_EQ(count("collection_stacks"), 2);
}

TEST_F(CollectionStacksTest, CopiesWrittenWithoutTheirStacksAreBrowsedFromTheCopiesUntilRealigned)
{
    insert(copy("a", Keys::charizard, collectionStoreStacksHolo, 5));
    insert(copy("b", Keys::pikachuBase, nullptr, 3));
    struct Case {
        const char* name;
        const char* sql;
    };
    // What a build without stacks writes: copies added and removed behind their stacks' back.
    const Case cases[] = {
        {"added", "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_for_trade, created_at, "
                  "updated_at) VALUES ('x', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.first_edition', 2, 1, "
                  "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');"},
        {"removed", "DELETE FROM collection_items WHERE id = 'a';"},
    };
    for (const auto& c : cases) {
        // The raw SQL bypasses the store, so the stored stacks go stale, as the inequality below
        // confirms. That precondition matters: without it the page comparison would not show that
        // browsing falls back to the copies.
        db().execute(c.sql);
        EXPECT_NE(storedStacks(), stacksOfCopies()) << c.name;
        EXPECT_EQ(stackPage(), stackPageOfCopies()) << c.name;
        // Realigning also prepares the next case, which must start from stacks that match their
        // copies.
        CollectionStore(db()).realignCollectionStacks();
        EXPECT_EQ(storedStacks(), stacksOfCopies()) << c.name;
        EXPECT_EQ(stackPage(), stackPageOfCopies()) << c.name;
    }
}

TEST_F(CollectionStacksTest, StacksWhoseCardIsGoneAreMarkedAndUnmarked)
{
    insert(copy("a", Keys::charizard, collectionStoreStacksHolo, 5));
    insert(copy("b", Keys::pikachuBase, nullptr, 3));
    // A catalog replaced under the copies: one card row is gone, then comes back.
    db().execute(
        "PRAGMA foreign_keys = OFF; CREATE TABLE kept AS SELECT * FROM cards WHERE id = 'card.tcgdex.base1-58';"
        "DELETE FROM cards WHERE id = 'card.tcgdex.base1-58'; PRAGMA foreign_keys = ON;");
    // The card row was deleted with foreign keys off, so copy b still refers to it. Only b's stack
    // gets the mark; the holo Charizard stack keeps 0, hence the count of one.
    CollectionStore(db()).markStacksWithoutCards();
    EXPECT_EQ(storedStacks(), stacksOfCopies());
    EXPECT_EQ(count("collection_stacks", "card_missing = 1"), 1);

    // With the saved row back, the same call has to clear the mark as well as set it.
    db().execute("INSERT INTO cards SELECT * FROM kept;");
    CollectionStore(db()).markStacksWithoutCards();
    EXPECT_EQ(storedStacks(), stacksOfCopies());
    EXPECT_EQ(count("collection_stacks", "card_missing = 1"), 0);
}

} // namespace
} // namespace tessavane

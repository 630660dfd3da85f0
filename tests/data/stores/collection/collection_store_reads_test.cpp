/*
 * Checks what the collection store reads back: single items and records, sync sources, matching
 * copies, location and binder listings, snapshot totals and the recently added ranking. Tests
 * mostly store copies through the fixture's insert, and turn to raw SQL for states such as
 * unparseable dates, broken parents or oversized quantities. Stores are mostly built anew for a
 * call, so what carries over between calls is the database. Two tests go beyond plain results: one
 * inspects query plans, the other compares the ranking with a slow one computed in the test.
 */
#include "data/database/collection_test_support.h"
#include "data/database/statements_run_by.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionReadsTest : public testing::EmptyCollectionFixture {};

TEST_F(CollectionReadsTest, BadStoredValuesReadAsFallbacks)
{
    // Each odd value probes one fallback: dates that are not dates, a capture id that is no UUID,
    // an amount with a decimal comma, and preference and mode texts that are not accepted.
    // updated_at and purchase_price are valid, which shows that one bad column does not spoil its
    // neighbours.
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at, acquired_at, "
                 "purchase_price, source_capture_id) VALUES ('item-odd', 'card.tcgdex.base1-58', 2, 'yesterday', "
                 "'2024-05-01T10:00:00.000Z', 'soon', 2.5, 'not-a-uuid');"
                 "INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
                 "valuation_source, valuation_mode, updated_at) VALUES ('item-odd', '12,50', 'Manual', 'premium', "
                 "'x');");
    // Taken before the read because an unreadable creation date falls back to a current time. The
    // test cannot know that exact moment, only that it is not earlier than this one.
    const auto before = std::chrono::system_clock::now();
    const auto item = CollectionStore(db()).collectionItem(CollectionItemID("item-odd"));
    ASSERT_TRUE(item);
    EXPECT_GE(item->createdAt, before);
    EXPECT_EQ(item->updatedAt, ISO8601::date("2024-05-01T10:00:00.000Z"));
    // Optional fields read as absent when their text cannot be parsed, unlike the creation date,
    // which gets a value.
    EXPECT_FALSE(item->acquiredAt);
    EXPECT_EQ(item->purchasePrice, Decimal::fromString("2.5"));
    EXPECT_FALSE(item->sourceCaptureID);
    EXPECT_FALSE(item->manualEstimatedValue);
    // 'Manual' with a capital is not taken as the manual preference, so the item falls back to
    // automatic.
    EXPECT_EQ(item->valuationSourcePreference, ItemValuationPreference::automatic);
    EXPECT_EQ(item->gradedValuationMode, GradedValuationMode::unavailable);
}

TEST_F(CollectionReadsTest, RecordCarriesCatalogNamesPathPictureAndType)
{
    // Builds a chain of three levels below the fixture's own loc-main, so the expected path has to
    // be gathered from parent to parent.
    db().execute("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, "
                 "layout_rows) VALUES ('loc-box', 'loc-main', 'Box', 'box', 0, 1, 1), "
                 "('loc-page', 'loc-box', 'Page 2', 'page', 0, 1, 1);");
    auto item = makeItem("item-rec", Keys::charizard);
    item.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    item.locationID = LocationID("loc-page");
    item.conditionID = ConditionID("cond-mint");
    // The favourite is set on the item but read back below as ownedCardFavorite.
    item.isFavorite = true;
    insert(item);
    insert(makeItem("item-energy", Keys::fireEnergy));
    insert(makeItem("item-trainer", Keys::professorsResearch));

    const auto record = CollectionStore(db()).collectionItemRecord(CollectionItemID("item-rec"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cardName, "Charizard");
    EXPECT_EQ(record->setName, "Base Set");
    EXPECT_EQ(record->seriesName, "Base");
    EXPECT_EQ(record->variantKey, "holo");
    EXPECT_EQ(record->conditionName, "Mint");
    EXPECT_EQ(record->locationPath, "Main Collection → Box → Page 2");
    EXPECT_EQ(record->smallImageURL, "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    EXPECT_TRUE(record->ownedCardFavorite);
    EXPECT_EQ(record->primaryTypeCode, "fire");
    EXPECT_EQ(record->ownershipRowCount, 1);
    EXPECT_FALSE(record->stackQuantity);
    // An energy card has a primary type too, while the trainer card has none and reads as absent.
    EXPECT_EQ(CollectionStore(db()).collectionItemRecord(CollectionItemID("item-energy"))->primaryTypeCode, "fire");
    EXPECT_FALSE(CollectionStore(db()).collectionItemRecord(CollectionItemID("item-trainer"))->primaryTypeCode);
    // A copy without a location has an empty path, whereas an unknown item id gives no record at
    // all.
    EXPECT_EQ(CollectionStore(db()).collectionItemRecord(CollectionItemID("item-trainer"))->locationPath, "");
    EXPECT_FALSE(CollectionStore(db()).collectionItemRecord(CollectionItemID("missing")));
    // The search row carries the same path.
    EXPECT_EQ(text("SELECT location_path FROM collection_fts WHERE item_id = 'item-rec';"),
              "Main Collection → Box → Page 2");
}

TEST_F(CollectionReadsTest, SearchRowWalkEndsOnALocationCycle)
{
    // The two locations are each other's parent, so a walk upwards from loc-x goes to loc-y and
    // back to loc-x without ever meeting a root. A walk with no stop would not end.
    db().execute("PRAGMA foreign_keys = OFF;"
                 "INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, "
                 "layout_rows) VALUES ('loc-x', 'loc-y', 'X', 'box', 0, 1, 1), ('loc-y', 'loc-x', 'Y', 'box', 0, 1, "
                 "1);"
                 "PRAGMA foreign_keys = ON;");
    auto item = makeItem("item-loop", Keys::raichu);
    item.locationID = LocationID("loc-x");
    insert(item);
    // The insert has already written a search row. Reindexing must replace it, which is why
    // exactly one row is expected next.
    CollectionStore(db()).reindexCollectionItem(CollectionItemID("item-loop"));
    EXPECT_EQ(count("collection_fts", "item_id = 'item-loop'"), 1);
    // A cycle gives an empty path rather than the names met before it closed, in the search row
    // and in the record alike.
    EXPECT_EQ(text("SELECT location_path FROM collection_fts WHERE item_id = 'item-loop';"), "");
    EXPECT_EQ(CollectionStore(db()).collectionItemRecord(CollectionItemID("item-loop"))->locationPath, "");
}

TEST_F(CollectionReadsTest, LocationUnderAMissingParentHasNoPath)
{
    db().execute("PRAGMA foreign_keys = OFF;"
                 "INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, "
                 "layout_rows) VALUES ('loc-orphan', 'loc-gone', 'Orphan', 'box', 0, 1, 1);"
                 "PRAGMA foreign_keys = ON;");
    auto item = makeItem("item-orphan", Keys::raichu);
    item.locationID = LocationID("loc-orphan");
    insert(item);
    // The location does have a name, "Orphan", yet a chain that reaches no root yields no partial
    // path.
    EXPECT_EQ(CollectionStore(db()).collectionItemRecord(CollectionItemID("item-orphan"))->locationPath, "");
    EXPECT_EQ(text("SELECT location_path FROM collection_fts WHERE item_id = 'item-orphan';"), "");
}

// The sync record is built from a lighter read than the full record: both must agree on everything it carries.
TEST_F(CollectionReadsTest, SyncSourceAgreesWithTheFullRecord)
{
    // Fills the optional fields broadly, so that a column left out of the lighter read shows up as
    // a difference. item-plain covers the opposite case, with those fields left at their defaults.
    auto rich = makeItem("item-rich", Keys::charizard);
    rich.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    rich.locationID = LocationID("loc-main");
    rich.conditionID = ConditionID("cond-mint");
    rich.quantity = 3;
    rich.notes = "top loader";
    rich.isFavorite = true;
    rich.isForTrade = true;
    rich.purchasePrice = Decimal::fromString("12.99");
    rich.purchaseCurrency = "USD";
    rich.manualEstimatedValue = Decimal::fromString("40.5");
    rich.valuationSourcePreference = ItemValuationPreference::manual;
    rich.scannedAt = rich.createdAt;
    insert(rich);
    insert(makeItem("item-plain", Keys::professorsResearch));
    insert(makeItem("item-orphaned", Keys::raichu));
    // The copy is stored with a real card first and pointed at a missing one afterwards. Both
    // reads must then leave it out, as the end of the test checks.
    db().execute("PRAGMA foreign_keys = OFF;"
                 "UPDATE collection_items SET card_id = 'card.gone' WHERE id = 'item-orphaned';"
                 "PRAGMA foreign_keys = ON;");

    CollectionStore store(db());
    for (const char* id : {"item-rich", "item-plain"}) {
        SCOPED_TRACE(id);
        const auto full = store.collectionItemRecord(CollectionItemID(id));
        ASSERT_TRUE(full);
        const auto source = store.collectionItemSyncSource(CollectionItemID(id));
        ASSERT_TRUE(source);
        // Compares the whole item at once, so a field added to its equality is covered here
        // without a new line.
        EXPECT_EQ(source->item, full->item);
        EXPECT_EQ(source->cardName, full->cardName);
        EXPECT_EQ(source->setName, full->setName);
        EXPECT_EQ(source->collectorNumber, full->collectorNumber);
        EXPECT_EQ(source->variantKey, full->variantKey);
        EXPECT_EQ(source->provider, "tcgdex");
    }
    const auto richSource = store.collectionItemSyncSource(CollectionItemID("item-rich"));
    EXPECT_EQ(richSource->variantKey, "holo");
    EXPECT_EQ(richSource->providerCardID, "base1-4");
    EXPECT_EQ(richSource->setProviderID, "base1");
    // Three copies are stored but only two have a catalog card; the bulk read skips item-orphaned
    // just as the single read does.
    EXPECT_EQ(store.collectionItemSyncSources().size(), 2U);
    EXPECT_FALSE(store.collectionItemRecord(CollectionItemID("item-orphaned")));
    EXPECT_FALSE(store.collectionItemSyncSource(CollectionItemID("item-orphaned")));
    EXPECT_FALSE(store.collectionItemSyncSource(CollectionItemID("missing")));
}

TEST_F(CollectionReadsTest, CompatibleItemMatchesOnlyTheSameCopyKind)
{
    // Two rows with the same price both fit the first candidate, so the test also settles which
    // one is picked. item-noted differs from them in having no price and empty notes instead of
    // NULL.
    auto older = makeItem("item-older", Keys::pikachuBase, 10);
    older.purchasePrice = Decimal::fromString("2.5");
    insert(older);
    auto newer = makeItem("item-newer", Keys::pikachuBase, 5);
    newer.purchasePrice = Decimal::fromString("2.5");
    insert(newer);
    auto noted = makeItem("item-noted", Keys::pikachuBase, 1);
    noted.notes = "";
    insert(noted);

    auto candidate = makeItem("new", Keys::pikachuBase);
    // Quantity is no part of the match: 7 differs from what is stored. The price is compared by
    // value, so 2.50 finds 2.5.
    candidate.quantity = 7;
    candidate.purchasePrice = Decimal::fromString("2.50");
    EXPECT_EQ(CollectionStore(db()).compatibleCollectionItem(candidate)->id.rawValue(), "item-older");
    candidate.purchasePrice.reset();
    EXPECT_FALSE(CollectionStore(db()).compatibleCollectionItem(candidate)); // notes "" never matches NULL notes
    // With empty notes and no price the candidate now agrees with item-noted. The next two checks
    // each change one more thing, so a miss can only come from that change.
    candidate.notes = "";
    EXPECT_EQ(CollectionStore(db()).compatibleCollectionItem(candidate)->id.rawValue(), "item-noted");
    candidate.cardVariantID = CardVariantID("card.tcgdex.base1-58.variant.normal");
    EXPECT_FALSE(CollectionStore(db()).compatibleCollectionItem(candidate));
    // Clears the variant again, leaving the grading as the sole difference from item-noted.
    candidate.cardVariantID.reset();
    candidate.isGraded = true;
    EXPECT_FALSE(CollectionStore(db()).compatibleCollectionItem(candidate));
}

TEST_F(CollectionReadsTest, ItemsAtLocationAreOrderedByPageSlotAndName)
{
    // Page outranks slot: i1 has the lowest slot number but sits on page 2 and comes last. On page
    // 1 the copy without a slot leads, and i4 and i2 share slot 2, where Ho-Oh sorts before
    // Pikachu by name.
    const struct {
        const char* id;
        const char* card;
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> slot;
    } rows[] = {{"i1", Keys::raichu, 2, 1},
                {"i2", Keys::pikachuBase, 1, 2},
                {"i3", Keys::charizard, 1, std::nullopt},
                {"i4", Keys::hoOh, 1, 2}};
    for (const auto& row : rows) {
        auto item = makeItem(row.id, row.card);
        item.locationID = LocationID("loc-main");
        item.page = row.page;
        item.slot = row.slot;
        insert(item);
    }
    // Has no location, so it must not appear in the listing.
    insert(makeItem("elsewhere", Keys::raichu));
    std::vector<std::string> order;
    for (const auto& record : CollectionStore(db()).items(LocationID("loc-main"))) {
        order.push_back(record.item.id.rawValue());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"i3", "i4", "i2", "i1"}));
}

TEST_F(CollectionReadsTest, BinderPocketsTakeTheFirstCopyOfEachSlotInRange)
{
    // Two pairs compete for a pocket. In slot 4 page 1 beats page 2, and in slot 1 the copy
    // without a page beats the one on page 1. Slots 10, 0 and none fall outside 1 to 9, while slot
    // 9 is the last one accepted.
    const struct {
        const char* id;
        const char* card;
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> slot;
    } rows[] = {{"late-page", Keys::raichu, 2, 4},
                {"early-page", Keys::hoOh, 1, 4},
                {"no-page", Keys::charizard, std::nullopt, 1},
                {"paged", Keys::pikachuBase, 1, 1},
                {"outside", Keys::raichu, 1, 10},
                {"no-slot", Keys::raichu, 1, std::nullopt},
                {"zero", Keys::raichu, 1, 0},
                {"last", Keys::mrMime, 3, 9}};
    for (const auto& row : rows) {
        auto item = makeItem(row.id, row.card);
        item.locationID = LocationID("loc-main");
        item.page = row.page;
        item.slot = row.slot;
        insert(item);
    }
    // Holds slot 2, which is free in loc-main, but in no location. If the location filter failed,
    // it would show up as an extra pocket.
    auto elsewhere = makeItem("elsewhere", Keys::raichu);
    elsewhere.slot = 2;
    insert(elsewhere);

    std::vector<std::string> pockets;
    for (const auto& record : CollectionStore(db()).binderPocketRecords(LocationID("loc-main"), 9)) {
        // The slot is added to the id so that the list proves the pocket as well as the copy; -1
        // would reveal a record without a slot.
        pockets.push_back(record.item.id.rawValue() + "@" + std::to_string(record.item.slot.value_or(-1)));
    }
    EXPECT_EQ(pockets, (std::vector<std::string>{"no-page@1", "early-page@4", "last@9"}));
    // A binder with no pockets gives an empty result, although loc-main holds copies.
    EXPECT_TRUE(CollectionStore(db()).binderPocketRecords(LocationID("loc-main"), 0).empty());
}

TEST_F(CollectionReadsTest, SnapshotTypeCountsAndSetCounts)
{
    // With nothing stored the snapshot equals a default-constructed one, so callers get zeros
    // rather than missing sums.
    const auto empty = CollectionStore(db()).collectionSnapshot();
    EXPECT_EQ(empty, CollectionSnapshot{});
    for (const auto& entry : CollectionStore(db()).collectionTypeCounts()) {
        EXPECT_EQ(entry.ownedCopies, 0);
    }

    // The rows hold 2 + 1 + 2 + 1 = 6 copies. Trade, sale and graded each mark a row of quantity
    // 2, which tells a sum of quantities from a count of rows.
    auto a = makeItem("a", Keys::charizard);
    a.quantity = 2;
    a.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    a.isForTrade = true;
    insert(a);
    auto b = makeItem("b", Keys::charizard);
    b.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    insert(b);
    auto c = makeItem("c", Keys::charizard);
    c.isGraded = true;
    c.quantity = 2;
    c.isForSale = true;
    insert(c);
    insert(makeItem("d", Keys::raichu));
    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::mrMime), true, true); // favourites count cards, owned or not

    const auto snapshot = CollectionStore(db()).collectionSnapshot();
    EXPECT_EQ(snapshot.totalOwned, 6);
    // a and b share card and variant and count once; the graded c, without a variant, counts
    // apart, and d makes three. Duplicates are the rest: 6 - 3 = 3.
    EXPECT_EQ(snapshot.uniqueCards, 3);
    EXPECT_EQ(snapshot.duplicateCards, 3);
    EXPECT_EQ(snapshot.setsRepresented, 1);
    EXPECT_EQ(snapshot.pokemonRepresented, 2);
    EXPECT_EQ(snapshot.gradedCount, 2);
    // Raw copies are those not graded: 6 - 2 = 4.
    EXPECT_EQ(snapshot.rawCount, 4);
    EXPECT_EQ(snapshot.favoriteCount, 1);
    EXPECT_EQ(snapshot.tradeCount, 2);
    EXPECT_EQ(snapshot.saleCount, 2);
    EXPECT_EQ(snapshot.currency, "USD");

    const auto types = CollectionStore(db()).collectionTypeCounts();
    ASSERT_EQ(types.size(), 18u);
    // The result is indexed by the enum's numeric value, so the list must hold one entry per type
    // in the enum's order. The size check above keeps this lookup in range.
    const auto at = [&](PokemonTypeClassification type) { return types[static_cast<std::size_t>(type)]; };
    // Charizard's rows add up to 2 + 1 + 2 = 5. Adding them for the card's type and again for the
    // species' type would give 10.
    EXPECT_EQ(at(PokemonTypeClassification::fire).ownedCopies, 5);     // card type and species type, once
    // One card here, though the snapshot counts Charizard twice: the type counts do not split a
    // card by variant.
    EXPECT_EQ(at(PokemonTypeClassification::flying).uniqueCards, 1);   // species type only
    EXPECT_EQ(at(PokemonTypeClassification::electric).ownedCopies, 1); // "lightning" spelling
    EXPECT_EQ(at(PokemonTypeClassification::water).ownedCopies, 0);

    const auto base = CollectionStore(db()).setCollectionCount(SetID(Keys::baseSet));
    ASSERT_TRUE(base);
    EXPECT_EQ(base->name, "Base Set");
    EXPECT_EQ(base->seriesName, "Base");
    EXPECT_EQ(base->officialCardCount, 102);
    // The official count is the set's printed size, while the catalog count covers just the cards
    // stored for it, so the two may differ.
    EXPECT_EQ(base->catalogCardCount, 5);
    // Unique means distinct cards here, Charizard and Raichu, so it is 2 where the snapshot has 3.
    EXPECT_EQ(base->uniqueOwned, 2);
    EXPECT_EQ(base->totalPhysical, 6);
    // A known set without copies still returns a result, with zero owned; an unknown set returns
    // none.
    EXPECT_EQ(CollectionStore(db()).setCollectionCount(SetID(Keys::jungleSet))->totalPhysical, 0);
    EXPECT_FALSE(CollectionStore(db()).setCollectionCount(SetID("set.none")));
    EXPECT_EQ(CollectionStore(db()).ownedQuantity(CardID(Keys::charizard)), 5);
    EXPECT_EQ(CollectionStore(db()).ownedQuantity(CardID(Keys::hoOh)), 0);
    const auto languages = CollectionStore(db()).collectionLanguages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front().id.rawValue(), "lang-en");
}

TEST_F(CollectionReadsTest, SnapshotSumsDoNotOverflowOnQuantitiesPastTheRange)
{
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    insert(makeItem("a", Keys::charizard));
    insert(makeItem("b", Keys::raichu));
    // Quantities as rows stored before the range was checked may hold them.
    db().execute("UPDATE collection_items SET quantity = 5000000000000000000, is_for_trade = 1;");

    const auto snapshot = CollectionStore(db()).collectionSnapshot();
    EXPECT_EQ(snapshot.totalOwned, int64Max);
    EXPECT_EQ(snapshot.tradeCount, int64Max);
    EXPECT_EQ(snapshot.gradedCount, 0);
    EXPECT_EQ(snapshot.rawCount, int64Max);
    // The duplicates are derived from the capped total: the maximum less the two unique cards.
    EXPECT_EQ(snapshot.duplicateCards, int64Max - 2);
    EXPECT_EQ(snapshot.uniqueCards, 2);
}

// The snapshot is read on every visit of the home page: its sums of graded, traded and sold copies read only those
// copies, and no statement reads the copies' rows.
TEST_F(CollectionReadsTest, SnapshotReadsOnlyTheMarkedCopiesForTheirSums)
{
    // One copy carries all three marks and the other none.
    auto marked = makeItem("marked", Keys::charizard);
    marked.isGraded = true;
    marked.isForTrade = true;
    marked.isForSale = true;
    insert(marked);
    insert(makeItem("plain", Keys::raichu));

    std::set<std::string> markedSums;
    // Captures the SQL that the snapshot really runs and asks SQLite for the plan of each
    // statement, so the check follows the store's queries without repeating them here.
    for (const auto& sql : testing::statementsRunBy(db(), [&] { CollectionStore(db()).collectionSnapshot(); })) {
        const bool sumOfMarked =
            std::ranges::any_of(std::array{"is_graded = 1", "is_for_trade = 1", "is_for_sale = 1"},
                                [&](const char* mark) { return sql.find(mark) != std::string::npos; });
        for (const auto& step :
             db().query("EXPLAIN QUERY PLAN " + sql, {}, [](SQLiteStatement& row) { return row.string(3); })) {
            if (step.find(" collection_items") == std::string::npos) {
                continue;
            }
            // A covering index holds every column the step needs, so the table's rows are not
            // fetched.
            EXPECT_NE(step.find("COVERING INDEX"), std::string::npos) << sql << " -> " << step;
            if (sumOfMarked) {
                // SEARCH means that the index narrows the rows visited; SCAN would walk all of
                // them, unmarked copies included.
                EXPECT_TRUE(step.starts_with("SEARCH")) << sql << " -> " << step;
                markedSums.insert(sql);
            }
        }
    }
    // Without this count the test would pass if no statement matched the marks. The set keeps a
    // statement with several plan steps from counting more than once.
    EXPECT_EQ(markedSums.size(), 3u);
}

TEST_F(CollectionReadsTest, RecentlyAddedRanksByLatestAcquisition)
{
    insert(makeItem("old", Keys::raichu, 60 * 24 * 365));
    insert(makeItem("mid", Keys::pikachuBase, 60));
    // Drops the acquisition rows of "old" and "mid", leaving both to rank by creation. It has to
    // run before "new" is inserted, whose row is still needed.
    db().execute("DELETE FROM collection_activity;");
    insert(makeItem("new", Keys::hoOh, 30));
    // Backdates the row of "new", the only one present. Running this after the increment would
    // move the fresh row of "old" to 2020 as well.
    db().execute("UPDATE collection_activity SET created_at = '2020-01-01T00:00:00.000Z';");
    EXPECT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("old"), 1,
                                                                  CollectionActivitySource::manual, true));

    std::vector<std::string> order;
    for (const auto& record : CollectionStore(db()).recentlyAddedCollection(10)) {
        order.push_back(record.item.id.rawValue());
    }
    // "old" was raised today; "mid" has no acquisition row and ranks by creation; "new" by its 2020 row.
    EXPECT_EQ(order, (std::vector<std::string>{"old", "mid", "new"}));
    EXPECT_EQ(CollectionStore(db()).recentlyAddedCollection(1).size(), 1u);
}

// Ranks a shuffled history the slow way and compares every cut-off: acquisitions older than their copy, other
// events, rows of removed copies and many acquisitions of one copy must not change who ranks.
TEST_F(CollectionReadsTest, RecentlyAddedMatchesRankingEveryCopy)
{
    const std::vector<std::string> cards = {Keys::charizard, Keys::raichu, Keys::pikachuBase, Keys::mrMime};
    const std::vector<std::string> events = {"cardAdded", "quantityIncreased", "imported",
                                             "restored",  "quantityDecreased", "edited"};
    // A fixed seed repeats the same history on every run. The generator's raw output is defined by
    // the standard, unlike that of the library's distributions, so plain remainders are used.
    std::mt19937 random(7);
    // Minutes run from 10 to 59, so they keep two digits and comparing the texts compares the
    // times. Fifty possible values for this many rows also make equal times likely, which
    // exercises the tie-break.
    auto stamp = [&] { return "2024-01-01T00:" + std::to_string(10 + random() % 50) + ":00.000Z"; };
    std::map<std::string, std::string> rankedAt;
    for (int i = 0; i < 24; ++i) {
        const auto id = "item-" + std::to_string(10 + i);
        const auto created = stamp();
        rankedAt[id] = created;
        db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('" + id +
                     "', '" + cards[i % cards.size()] + "', 1, '" + created + "', '" + created + "');");
    }
    std::map<std::string, std::string> latestAcquisition;
    for (int i = 0; i < 60; ++i) {
        // Draws from item-10 to item-39, but only item-10 to item-33 are stored; the rest stand
        // for removed copies and must not enter the ranking.
        const auto item = "item-" + std::to_string(10 + random() % 30); // some copies are gone
        const auto& event = events[random() % events.size()];
        const auto at = stamp();
        db().execute("INSERT INTO collection_activity (id, collection_item_id, event_type, created_at) VALUES ('e" +
                     std::to_string(i) + "', '" + item + "', '" + event + "', '" + at + "');");
        if (rankedAt.contains(item) && event != "quantityDecreased" && event != "edited") {
            latestAcquisition[item] = std::max(latestAcquisition[item], at);
        }
    }
    for (const auto& [item, at] : latestAcquisition) {
        // Replaces the creation time even when the acquisition is earlier: the latest acquisition
        // decides whenever there is one.
        rankedAt[item] = at;
    }
    std::vector<std::pair<std::string, std::string>> expected(rankedAt.begin(), rankedAt.end());
    std::ranges::sort(expected, [](const auto& a, const auto& b) {
        // Time and id are both compared in descending order, so among equal times the higher id
        // comes first.
        return std::tie(a.second, a.first) > std::tie(b.second, b.first);
    });

    // The limits cut inside the ranking, exactly at its 24 copies, and past its end, where the
    // list simply stays shorter than the limit.
    for (const std::size_t limit : {1u, 3u, 8u, 24u, 40u}) {
        std::vector<std::string> order;
        for (const auto& record : CollectionStore(db()).recentlyAddedCollection(static_cast<std::int64_t>(limit))) {
            order.push_back(record.item.id.rawValue());
        }
        std::vector<std::string> want;
        for (std::size_t i = 0; i < std::min(limit, expected.size()); ++i) {
            want.push_back(expected[i].first);
        }
        EXPECT_EQ(order, want) << "limit " << limit;
    }
}

TEST_F(CollectionReadsTest, ItemCountCountsStoredRowsNotQuantities)
{
    EXPECT_EQ(CollectionStore(db()).collectionItemCount(), 0);
    auto item = makeItem("item-three", Keys::charizard);
    item.quantity = 3;
    insert(item);
    insert(makeItem("item-one", Keys::raichu));
    // Two rows are stored while their quantities add up to 4.
    EXPECT_EQ(CollectionStore(db()).collectionItemCount(), 2);
}

TEST_F(CollectionReadsTest, OwnedQuantitySumsEveryCopyOfTheCardAndIsZeroWithout)
{
    db().execute(
        "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, updated_at) VALUES "
        "('item-a', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 2, '2024-01-01T00:00:00.000Z',"
        " '2024-01-01T00:00:00.000Z'),"
        "('item-b', 'card.tcgdex.base1-4', NULL, 3, '2024-01-02T00:00:00.000Z', '2024-01-02T00:00:00.000Z'),"
        "('item-c', 'card.tcgdex.base1-58', NULL, 1, '2024-01-03T00:00:00.000Z', '2024-01-03T00:00:00.000Z');");
    // Charizard's holo and plain rows are summed across variants, 2 + 3 = 5. Raichu is a known
    // card without copies and the last id is no known card; both read as zero.
    const std::pair<const char*, std::int64_t> cases[] = {
        {Keys::charizard, 5}, {Keys::pikachuBase, 1}, {Keys::raichu, 0}, {"card.tcgdex.nowhere-1", 0}};
    for (const auto& [card, quantity] : cases) {
        EXPECT_EQ(CollectionStore(db()).ownedQuantity(CardID(card)), quantity) << card;
    }
}

} // namespace
} // namespace tessavane

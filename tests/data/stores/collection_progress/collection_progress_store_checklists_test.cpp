/*
 * Checks the store's missing-card, checklist and set-goal calls against a real SQLite file built
 * anew for each test. The fixture installs the schema and shared rows, and its helpers write
 * further rows with plain SQL, so the store's own write calls are exercised only in the goal test.
 * Reads go through a store made on demand over the same database, and results are compared as
 * ordered id lists or whole rows. Most tests change one filter object step by step, so each
 * expectation depends on the fields set before it.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

// A schema-installed database with one series; each test adds its sets, cards, copies and prices.
class SetChecklistQueriesTest : public ::testing::Test {
protected:
    // Member initializers have already created the folder and database object when this body runs.
    // The file must be opened before the schema is installed, and the schema installed before the
    // inserts. The master tests also rely on a default row in master_set_profiles, which no test
    // inserts and which therefore has to exist after this setup.
    SetChecklistQueriesTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        database->execute("INSERT INTO series (id, provider, provider_series_id, name) "
                          "VALUES ('series-a', 'tcgdex', 'a', 'Series A');");
        // The sort orders 1 and 5 give the rarity sort something to rank by other than id or name.
        database->execute("INSERT INTO rarities (id, name, sort_order) VALUES ('r-common', 'Common', 1), "
                          "('r-rare', 'Rare', 5);");
    }

    // The count is pasted in as raw SQL, so "12" gives a number and "NULL" a set without an
    // official count. The set must be added before its cards.
    void addSet(const std::string& id, const std::string& officialCount)
    {
        database->execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) "
                          "VALUES ('" +
                          id + "', 'tcgdex', '" + id + "', 'series-a', 'Set " + id + "', " + officialCount + ");");
    }
    // Number and rarity are SQL fragments, not plain values: text needs its own quotes, as in
    // "'12a'", while "NULL" leaves the column empty. The ids are quoted here, so callers pass
    // those bare.
    void addCard(const std::string& id, const std::string& number, const std::string& rarity = "NULL",
                 const std::string& set = "set-1")
    {
        database->execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                          "rarity_id, created_at, updated_at) VALUES ('" +
                          id + "', 'tcgdex', '" + id + "', '" + set + "', 'Card " + id + "', " + number + ", " +
                          rarity + ", '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    }
    void addVariant(const std::string& id, const std::string& cardID, const std::string& key, const std::string& name)
    {
        database->execute("INSERT INTO card_variants (id, card_id, provider_variant_key, display_name, created_at) "
                          "VALUES ('" +
                          id + "', '" + cardID + "', '" + key + "', '" + name + "', '2024-01-01T00:00:00.000Z');");
    }
    // The variant is an SQL fragment that defaults to NULL, meaning a copy not tied to a variant.
    // Calling this twice for one card with different ids makes two rows whose quantities the store
    // has to add up.
    void own(const std::string& id, const std::string& cardID, int quantity, const std::string& variantID = "NULL")
    {
        database->execute("INSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, "
                          "updated_at) VALUES ('" +
                          id + "', '" + cardID + "', " + variantID + ", " + std::to_string(quantity) +
                          ", '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    }
    // A price can be given as text, as a number, as both or as neither; NULL in both columns makes
    // a snapshot without a price. The id doubles as the observation hash, so distinct ids keep the
    // hashes distinct too.
    void price(const std::string& id, const std::string& cardID, const std::string& retrievedAt,
               const std::string& marketText, const std::string& market)
    {
        database->execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, market, "
                          "retrieved_at, observation_hash) VALUES ('" +
                          id + "', '" + cardID + "', 'mkt-tcgplayer', 'USD', " + marketText + ", " + market + ", '" +
                          retrievedAt + "', '" + id + "');");
    }

    // Keeps the store's order, so comparing with a vector checks sorting as well as membership. It
    // always asks for "set-1", so a test must use that set id.
    std::vector<std::string> missingIDs(const MissingCardFilter& filter)
    {
        std::vector<std::string> ids;
        for (const auto& record : store().missingCardRecords(SetID("set-1"), filter)) {
            ids.push_back(record.summary.id.rawValue());
        }
        return ids;
    }

    // Builds a new store for every call, so no member state carries over and a later read has to
    // find what an earlier call wrote in the database.
    CollectionProgressStore store() { return CollectionProgressStore(*database); }

    // Declared before the database because members are destroyed in reverse order: the database
    // object goes first, then the folder that holds its file.
    testing::TemporaryDirectory folder;
    std::unique_ptr<SQLiteDatabase> database = std::make_unique<SQLiteDatabase>(folder / "checklists.sqlite");
};

TEST_F(SetChecklistQueriesTest, MissingCardsFollowScopeCoreRuleAndCollectorNumberOrder)
{
    // With an official count of 12, the numbers below probe both ends of the core range and the
    // forms that are not plain digits.
    addSet("set-1", "12");
    addCard("c10", "'10'");
    addCard("c2", "'2'");
    addCard("c007", "'007'");
    addCard("c12a", "'12a'");
    addCard("c0", "'0'");
    addCard("cneg", "'-3'");
    addCard("ca12", "'A12'");
    addCard("cnone", "NULL");
    // Owning c2 removes it from the default scope, while the wishlisted c10 still counts as
    // missing.
    own("i2", "c2", 2);
    database->execute("INSERT INTO wishlist_items (id, wishlist_id, card_id, created_at) "
                      "VALUES ('w1', 'wishlist-default', 'c10', '2024-01-01');");

    MissingCardFilter filter;
    // Digit-only numbers by value first; then the others, no number first, then by their integer after letters.
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"c0", "c007", "c10", "cnone", "cneg", "c12a", "ca12"}));
    filter.scope = MissingCardScope::owned;
    EXPECT_EQ(missingIDs(filter), std::vector<std::string>{"c2"});
    filter.scope = MissingCardScope::all;
    // Core means an integer value from 1 to 12: '007' counts as 7 and '12a' as 12, while 0, -3,
    // 'A12' and no number fall outside.
    filter.coreOnly = true;
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"c2", "c007", "c10", "c12a"}));
    // Core and secret exclude each other, so asking for both leaves nothing. Secret alone then
    // returns the other four of the eight cards.
    filter.secretOnly = true;
    EXPECT_TRUE(missingIDs(filter).empty());
    filter.coreOnly = false;
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"c0", "cnone", "cneg", "ca12"}));
    filter.secretOnly = false;
    filter.collectorNumber = "12a";
    EXPECT_EQ(missingIDs(filter), std::vector<std::string>{"c12a"});
    filter.collectorNumber = "";
    // Descending order puts ca12 first, the card that closed the ascending list.
    filter.ascending = false;
    EXPECT_EQ(missingIDs(filter).front(), "ca12");

    const auto records = store().missingCardRecords(SetID("set-1"), MissingCardFilter{.scope = MissingCardScope::all});
    const auto c10 = std::find_if(records.begin(), records.end(), [](const MissingCardRecord& record) {
        return record.summary.id.rawValue() == "c10";
    });
    // Stops the test before the iterator is dereferenced if the card was not found.
    ASSERT_NE(c10, records.end());
    EXPECT_TRUE(c10->isCore);
    EXPECT_FALSE(c10->isSecret);
    EXPECT_TRUE(c10->isWishlisted);
    EXPECT_EQ(c10->summary.setName, "Set set-1");
    EXPECT_EQ(c10->summary.seriesName, "Series A");
    const auto c2 = std::find_if(records.begin(), records.end(),
                                 [](const MissingCardRecord& record) { return record.summary.id.rawValue() == "c2"; });
    ASSERT_NE(c2, records.end());
    EXPECT_EQ(c2->summary.ownedQuantity, 2);
}

TEST_F(SetChecklistQueriesTest, SetWithoutOfficialCountHasNoCoreCards)
{
    addSet("set-1", "NULL");
    addCard("c1", "'1'");
    MissingCardFilter filter;
    // Without an official count there is no upper bound to fall within, so even number 1 is secret
    // and the core checklist has no rows.
    filter.coreOnly = true;
    EXPECT_TRUE(missingIDs(filter).empty());
    const auto records = store().missingCardRecords(SetID("set-1"), MissingCardFilter{});
    ASSERT_EQ(records.size(), 1U);
    EXPECT_TRUE(records.front().isSecret);
    EXPECT_TRUE(store().checklistRows(SetID("set-1"), CompletionMode::core).empty());
}

TEST_F(SetChecklistQueriesTest, OnlyTheLatestSnapshotPricesACardAndValueSortsPutUnpricedLast)
{
    addSet("set-1", "10");
    addCard("cheap", "'1'");
    addCard("dear", "'2'");
    addCard("stale", "'3'");
    addCard("never", "'4'");
    price("p1", "cheap", "2024-02-01", "'1.50'", "1.5");
    price("p2", "dear", "2024-02-01", "NULL", "20");
    // An older priced row does not count once a newer unpriced one exists.
    price("p3", "stale", "2024-01-01", "'9'", "9");
    price("p4", "stale", "2024-03-01", "NULL", "NULL");

    MissingCardFilter filter;
    filter.sort = MissingCardSort::estimatedValueAscending;
    // The flag is set against the sort's name on purpose: the value sorts take their direction
    // from the enum value and ignore this field.
    filter.ascending = false;
    // If the old price of 9 still counted, stale would stand between cheap at 1.5 and dear at 20.
    // Instead it joins the unpriced cards, which follow collector number order in both directions.
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"cheap", "dear", "stale", "never"}));
    filter.sort = MissingCardSort::estimatedValueDescending;
    filter.ascending = true;
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"dear", "cheap", "stale", "never"}));

    const auto records = store().missingCardRecords(SetID("set-1"), MissingCardFilter{});
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[0].cachedPrice, Decimal::fromString("1.5"));
    EXPECT_EQ(records[0].cachedCurrency, "USD");
    // This snapshot has no price text, so the value comes from the numeric column.
    EXPECT_EQ(records[1].cachedPrice, Decimal(20));
    EXPECT_FALSE(records[2].cachedPrice);
    EXPECT_FALSE(records[3].cachedPrice);
}

TEST_F(SetChecklistQueriesTest, RaritySortKeepsCardsWithoutRarityLastAndFilterBindsFollowTheClauses)
{
    addSet("set-1", "10");
    // The common card has the higher number, 3 against 2, so sorting by number instead of rarity
    // would put rare first and fail the ascending check.
    addCard("common", "'3'", "'r-common'");
    addCard("rare", "'2'", "'r-rare'");
    addCard("plain", "'4'");
    addVariant("v-common", "common", "reverse", "Reverse Holo");
    MissingCardFilter filter;
    filter.sort = MissingCardSort::rarity;
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"common", "rare", "plain"}));
    filter.ascending = false;
    EXPECT_EQ(missingIDs(filter), (std::vector<std::string>{"rare", "common", "plain"}));

    // Two value clauses: each binds at the next index.
    MissingCardFilter narrowed;
    narrowed.rarityID = RarityID("r-common");
    narrowed.variantKey = "reverse";
    EXPECT_EQ(missingIDs(narrowed), std::vector<std::string>{"common"});
    // Only the variant key changes here, so the empty result shows that this second value reaches
    // its own clause.
    narrowed.variantKey = "holo";
    EXPECT_TRUE(missingIDs(narrowed).empty());
}

TEST_F(SetChecklistQueriesTest, MasterOnlyListsCardsLackingAnIncludedVariant)
{
    addSet("set-1", "10");
    addCard("c1", "'1'");
    addCard("c2", "'2'");
    addVariant("v1-holo", "c1", "holo", "Holo");
    addVariant("v1-normal", "c1", "normal", "Normal");
    addVariant("v2-holo", "c2", "holo", "Holo");
    own("i1", "c1", 1, "'v1-normal'");
    own("i2", "c2", 1, "'v2-holo'");
    MissingCardFilter filter;
    // Both cards are owned in some form, so the default scope would drop c1 before the variant
    // rule could show it. c2 drops out because its only variant is owned.
    filter.scope = MissingCardScope::all;
    filter.masterOnly = true;
    // The owned card still lacks its holo print.
    EXPECT_EQ(missingIDs(filter), std::vector<std::string>{"c1"});

    // With no default profile, no variant counts as included, so both the filter and the master
    // checklist come back empty.
    database->execute("UPDATE master_set_profiles SET is_default = 0;");
    EXPECT_TRUE(missingIDs(filter).empty());
    EXPECT_TRUE(store().checklistRows(SetID("set-1"), CompletionMode::master).empty());
}

TEST_F(SetChecklistQueriesTest, ChecklistRowsPerCardOrPerIncludedVariant)
{
    addSet("set-1", "2");
    addCard("c1", "'1'");
    addCard("c2", "'2'");
    addCard("tg", "'TG1'");
    addVariant("v1-normal", "c1", "normal", "Normal");
    addVariant("v1-holo", "c1", "holo", "Holo");
    addVariant("v1-odd", "c1", "not-in-profile", "Odd");
    own("i1", "c1", 2, "'v1-holo'");
    // A second row for the same variant: 2 + 1 gives the quantity 3 expected in both the core and
    // the master row.
    own("i1b", "c1", 1, "'v1-holo'");

    const auto core = store().checklistRows(SetID("set-1"), CompletionMode::core);
    ASSERT_EQ(core.size(), 2U);
    EXPECT_EQ(core[0], (ChecklistRow{"c1", CardID("c1"), "Card c1", "1", true, 3, std::nullopt, std::nullopt, true}));
    EXPECT_EQ(core[1].id, "c2");
    EXPECT_FALSE(core[1].isOwned);
    const auto full = store().checklistRows(SetID("set-1"), CompletionMode::full);
    ASSERT_EQ(full.size(), 3U);
    EXPECT_EQ(full[2].id, "tg");
    EXPECT_FALSE(full[2].isCore);

    // Master mode has one row per included variant, with an id joining card id and variant id. The
    // odd variant is outside the profile, and c2 and tg have no variants, so two rows remain.
    // Ownership is judged per variant: c1's holo copies do not make its normal row owned.
    const auto master = store().checklistRows(SetID("set-1"), CompletionMode::master);
    ASSERT_EQ(master.size(), 2U);
    EXPECT_EQ(master[0], (ChecklistRow{"c1-v1-holo", CardID("c1"), "Card c1", "1", true, 3, "Holo",
                                       CardVariantID("v1-holo"), true}));
    EXPECT_EQ(master[1].id, "c1-v1-normal");
    EXPECT_FALSE(master[1].isOwned);
    EXPECT_EQ(master[1].quantity, 0);
}

// Set goals: one per set, an upsert keeping the old id, each change queued for sync.
TEST_F(SetChecklistQueriesTest, GoalWritesKeepOneGoalPerSetAndQueueTheirRecords)
{
    addSet("set-1", "10");
    // Reads the queue afresh on each call, with rowid settling equal timestamps. A result kept in
    // a variable does not follow later writes, so it must be fetched again after each change.
    const auto outbox = [&] {
        return database->query("SELECT entity_id, operation, payload_json FROM sync_outbox "
                               "WHERE entity_type = 'setGoal' ORDER BY created_at, rowid;",
                               {}, [](SQLiteStatement& row) {
                                   return std::make_tuple(row.text(0).value_or(""), row.text(1).value_or(""),
                                                          nlohmann::json::parse(row.text(2).value_or("{}")));
                               });
    };
    store().upsertSetGoal(SetGoal{SetGoalID("goal-a"), SetID("set-1"), "Set set-1", CompletionMode::core, 0}, true);
    // The same set under another goal id: the stored row keeps goal-a but takes the new mode and
    // the 3, while the queue entry carries the id passed in, goal-b.
    store().upsertSetGoal(SetGoal{SetGoalID("goal-b"), SetID("set-1"), "Set set-1", CompletionMode::master, 3}, true);
    const auto goals = store().setGoals();
    ASSERT_EQ(goals.size(), 1U);
    EXPECT_EQ(goals[0], (SetGoal{SetGoalID("goal-a"), SetID("set-1"), "Set set-1", CompletionMode::master, 3}));

    auto queued = outbox();
    ASSERT_EQ(queued.size(), 2U);
    EXPECT_EQ(std::get<0>(queued[0]), "goal-a");
    EXPECT_EQ(std::get<0>(queued[1]), "goal-b");
    EXPECT_EQ(std::get<1>(queued[1]), "update");
    // dump() without arguments writes no spaces, which is why the searched text has none after the
    // colon.
    EXPECT_EQ(std::get<2>(queued[1]).dump().find("\"completionMode\":\"master\"") != std::string::npos, true);

    store().deleteSetGoal(SetID("set-1"), true);
    EXPECT_TRUE(store().setGoals().empty());
    // The deletion is queued under the stored goal's id, taking over its pending upload.
    queued = outbox();
    // Still two entries: the delete replaces goal-a's pending one, and goal-b's stays. The entry
    // is then looked up by id, so the test does not depend on its position.
    ASSERT_EQ(queued.size(), 2U);
    const auto deletion =
        std::find_if(queued.begin(), queued.end(), [](const auto& row) { return std::get<0>(row) == "goal-a"; });
    ASSERT_NE(deletion, queued.end());
    EXPECT_EQ(std::get<1>(*deletion), "delete");

    // Untracking an untracked set queues nothing.
    store().deleteSetGoal(SetID("set-1"), true);
    EXPECT_EQ(outbox().size(), 2U);
    // Without queueing nothing is queued.
    store().upsertSetGoal(SetGoal{SetGoalID("goal-c"), SetID("set-1"), "", CompletionMode::core, 0}, false);
    EXPECT_EQ(outbox().size(), 2U);
}

} // namespace
} // namespace tessavane

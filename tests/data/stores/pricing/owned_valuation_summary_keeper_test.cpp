/*
 * Checks a keeper that holds a valuation summary between calls and values again just the cards
 * that changed. Each check asks the keeper for its summary, compares it with one computed from
 * scratch by the pricing store, and then reads lastValuation to see how much work the keeper did.
 * The first test runs a chain of writes through one fixture and one keeper, so each step starts
 * from the rows the earlier ones left. The second covers reads inside an open transaction, whose
 * result must not become the base for later calls.
 */
#include "data/stores/pricing/owned_valuation_summary_keeper.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/normalized_market_quote.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

void keeperAddItem(SQLiteDatabase& db, const std::string& id, const std::string& card)
{
    db.execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('" + id + "', '" +
               card + "', 2, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');");
}

// Writes the row straight into the table, past the store's own insert path, so a test that uses
// this has to call rebuildNewestObservations before it reads valuations. The id also makes the
// observation hash, which keeps the hashes of different snapshots apart.
void keeperAddSnapshot(SQLiteDatabase& db, const std::string& id, const std::string& card,
                       const std::string& marketplace, const std::string& currency, const std::string& market)
{
    db.execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, retrieved_at, "
               "observation_hash, data_source, marketplace_name) VALUES ('" +
               id + "', '" + card + "', '" + marketplace + "', '" + currency + "', '" + market +
               "', '2024-05-01T00:00:00.000Z', 'h-" + id + "', 'tcgdex', '" + marketplace + "');");
}

NormalizedMarketQuote keeperQuote(const std::string& card, const std::string& market)
{
    NormalizedMarketQuote quote{};
    quote.cardID = CardID(card);
    quote.marketplaceCode = "tcgplayer";
    quote.currency = "USD";
    quote.market = Decimal::fromString(market);
    // A month later than the snapshots written by keeperAddSnapshot, so this quote is the newer
    // one wherever both exist for a card.
    quote.retrievedAt = *ISO8601::date("2024-06-01T00:00:00.000Z");
    quote.dataSource = "tcgdex";
    quote.rawPayload = "{}";
    return quote;
}

// One write and the work it should cost the keeper. When everyCard is true the number in
// cardsValued is not compared, so the 0 in those steps says nothing about how many cards were
// valued.
struct KeeperStep {
    const char* write;
    std::function<void(testing::CatalogFixture&)> apply;
    bool everyCard;
    std::size_t cardsValued;
};

TEST(OwnedValuationSummaryKeeperTest, AfterEachWriteOnlyTheCardsItChangedAreValuedAgainAndTheSummaryIsAFullOnes)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    keeperAddItem(db, "item-raichu", Keys::raichu);
    keeperAddSnapshot(db, "t-charizard", Keys::charizard, "mkt-tcgplayer", "USD", "120");
    keeperAddSnapshot(db, "c-pikachu", Keys::pikachuBase, "mkt-cardmarket", "EUR", "2");
    keeperAddSnapshot(db, "t-raichu", Keys::raichu, "mkt-tcgplayer", "USD", "4.25");
    PricingStore store(db);
    store.rebuildNewestObservations();
    // The only rate goes from EUR to USD, which is what the Cardmarket figure for Pikachu needs
    // under a USD key: 2 EUR at 1.1 is 2.2 USD.
    const OwnedValuationKey key{.market = PreferredPricingMarket::automatic,
                                .currency = "USD",
                                .rates = {{.id = CurrencyRateID("r"),
                                           .sourceCurrency = "EUR",
                                           .destinationCurrency = "USD",
                                           .rate = *Decimal::fromString("1.1"),
                                           .provider = "seed"}}};
    // The reference result goes through the store and never through the keeper, so computing it
    // leaves lastValuation as the keeper's own call set it.
    const auto fullSummary = [&](const OwnedValuationKey& in) {
        return store.ownedValuationSummary(CardValuationService(in.market, in.currency, in.rates));
    };
    // A new keeper has nothing to build on, so its first summary values every card. This call is
    // also the base for the steps below: without it the first step could not expect 0 cards.
    OwnedValuationSummaryKeeper keeper(db);
    EXPECT_EQ(keeper.summary(key), fullSummary(key));
    EXPECT_TRUE(keeper.lastValuation().everyCard);

    // The order matters, since later steps use rows made by earlier ones: item-mime is added,
    // moved to Charizard and then deleted, and item-raichu is changed before it is replaced.
    const std::vector<KeeperStep> steps{
        {"nothing", [](auto&) {}, false, 0},
        {"a copy added", [](auto& f) { keeperAddItem(f.database(), "item-mime", Keys::mrMime); }, false, 1},
        {"a quantity changed",
         [](auto& f) { f.database().execute("UPDATE collection_items SET quantity = 7 WHERE id = 'item-raichu';"); },
         false, 1},
        {"a manual value",
         [](auto& f) {
             f.database().execute("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
                                  "manual_value_currency, valuation_source, valuation_mode, updated_at) VALUES "
                                  "('item-raichu', '99.5', 'USD', 'manual', 'manual', '2024-05-01T00:00:00.000Z');");
         },
         false, 1},
        {"a newer quote",
         [](auto& f) { PricingStore(f.database()).insertQuotes({keeperQuote(Keys::mrMime, "7")}, {}); }, false, 1},
        {"a copy moved to another card",
         [](auto& f) {
             // Two cards change here: Mr. Mime loses the copy and Charizard gains it. Valuing only
             // the new card would leave the old one in the summary.
             f.database().execute(std::string("UPDATE collection_items SET card_id = '") + Keys::charizard +
                                  "' WHERE id = 'item-mime';");
         },
         false, 2},
        {"a copy replaced by one of another card",
         [](auto& f) {
             // The id stays while the card goes from Raichu to Pikachu, so both are valued. SQLite
             // does not call its update hook for the row that REPLACE removes, so change tracking
             // that relies on the hook alone would miss Raichu.
             f.database().execute(std::string("INSERT OR REPLACE INTO collection_items (id, card_id, quantity, "
                                              "created_at, updated_at) VALUES ('item-raichu', '") +
                                  Keys::pikachuBase + "', 1, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');");
         },
         false, 2},
        {"a copy deleted",
         [](auto& f) { f.database().execute("DELETE FROM collection_items WHERE id = 'item-mime';"); }, false, 1},
        {"work rolled back",
         [](auto& f) {
             // The item is inserted and then undone by the exception, so the write must not count
             // as a change: 0 cards. The catch keeps the planned exception from ending the test.
             try {
                 f.database().transaction([&] {
                     keeperAddItem(f.database(), "item-lost", Keys::raichu);
                     throw std::runtime_error("rolled back");
                 });
             } catch (const std::runtime_error&) {
             }
         },
         false, 0},
        {"a temporary table",
         [](auto& f) { f.database().execute("CREATE TEMP TABLE keeper_scratch AS SELECT 1 AS x;"); }, false, 0},
        {"a set renamed",
         [](auto& f) {
             // A set is not tied to a single owned copy, and the expected answer to such a write
             // is a full valuation.
             f.database().execute(std::string("UPDATE sets SET name = 'Base' WHERE id = '") + Keys::baseSet + "';");
         },
         true, 0},
        {"another connection's write",
         [](auto& f) {
             // This opens the same database file a second time. The keeper was built on the
             // fixture's connection and cannot learn from it which card was written, so every card
             // is valued.
             SQLiteDatabase other(f.database().filePath());
             other.open();
             keeperAddItem(other, "item-elsewhere", Keys::raichu);
         },
         true, 0},
    };
    for (const auto& step : steps) {
        step.apply(fixture);
        // The summary has to be asked for before lastValuation is read, because that call is what
        // brings the keeper up to date with the step.
        EXPECT_EQ(keeper.summary(key), fullSummary(key)) << step.write;
        const auto valued = keeper.lastValuation();
        EXPECT_EQ(valued.everyCard, step.everyCard) << step.write;
        if (!step.everyCard) {
            EXPECT_EQ(valued.cards, step.cardsValued) << step.write;
        }
    }

    // Another currency makes another key, so the figures kept for USD cannot be reused and all
    // cards are valued once more, although no row changed.
    auto euros = key;
    euros.currency = "EUR";
    EXPECT_EQ(keeper.summary(euros), fullSummary(euros));
    EXPECT_TRUE(keeper.lastValuation().everyCard);
    EXPECT_EQ(keeper.summary(euros).ownedItemCount, static_cast<std::int64_t>(store.ownedValuationRows().size()));
}

TEST(OwnedValuationSummaryKeeperTest, InsideATransactionNothingIsKeptAndTheMarkStays)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    PricingStore store(db);
    store.rebuildNewestObservations();
    const OwnedValuationKey key{.market = PreferredPricingMarket::tcgplayer, .currency = "USD", .rates = {}};
    OwnedValuationSummaryKeeper keeper(db);
    // Sets the base outside the transaction. The last check measures the change against this call,
    // not against the one made inside.
    const auto before = keeper.summary(key);
    db.transaction([&] {
        keeperAddItem(db, "item-raichu", Keys::raichu);
        // The keeper sees the uncommitted copy, but gets there by valuing every card.
        EXPECT_EQ(keeper.summary(key).ownedItemCount, before.ownedItemCount + 1);
        EXPECT_TRUE(keeper.lastValuation().everyCard);
    });
    EXPECT_EQ(keeper.summary(key).ownedItemCount, before.ownedItemCount + 1);
    const auto valued = keeper.lastValuation();
    // After the commit, the one card added since the first summary is valued. Had the summary from
    // inside the transaction been kept, there would be nothing left to value and the count would
    // be 0.
    EXPECT_FALSE(valued.everyCard);
    EXPECT_EQ(valued.cards, 1U);
}

} // namespace
} // namespace tessavane

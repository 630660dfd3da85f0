/*
 * Checks what PricingStore reads about owned cards: the distinct owned cards, the valuation rows
 * per item, the newest observation per card, variant and marketplace, the items without a price,
 * and the summaries. Each test builds its own CatalogFixture, adds rows by plain SQL through the
 * helpers below, then reads them back through a store on the same database. The summary tests take
 * the ledger built from the full rows and snapshots as the yardstick for the store's more compact
 * reads. Observations inserted by SQL are not among the kept newest ones until
 * rebuildNewestObservations runs, so the order of inserts, rebuilds and reads matters.
 */
#include "data/stores/pricing/owned_valuation_sql.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "models/collection/collection_item.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The fixture owns Charizard as holo (item-charizard-1) and first edition (item-charizard-2), and Pikachu without a
// variant (item-pikachu-1).
constexpr char ownedValuationHolo[] = "card.tcgdex.base1-4.variant.holo";

// Adds an owned item of quantity 2 bought at 0.1. The variant is spliced into the statement as
// SQL, so a caller passes either NULL or an id already in single quotes, while id and cardID are
// quoted here and must come bare.
void ownedValuationAddItem(SQLiteDatabase& db, const std::string& id, const std::string& cardID,
                           const std::string& variant)
{
    db.execute("INSERT INTO collection_items (id, card_id, card_variant_id, quantity, purchase_price, created_at, "
               "updated_at) VALUES ('" +
               id + "', '" + cardID + "', " + variant +
               ", 2, 0.1, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');");
}

// Adds one observation with only a market price. The variant follows the same rule as in
// ownedValuationAddItem: NULL or a quoted literal. The hash is built from the id, so snapshots
// with different ids never share one, and the marketplace id doubles as the marketplace name.
void ownedValuationAddSnapshot(SQLiteDatabase& db, const std::string& id, const std::string& cardID,
                               const std::string& variant, const std::string& marketplace, const std::string& currency,
                               const std::string& market, const std::string& retrievedAt)
{
    db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, market_text, "
               "retrieved_at, observation_hash, data_source, marketplace_name) VALUES ('" +
               id + "', '" + cardID + "', " + variant + ", '" + marketplace + "', '" + currency + "', '" + market +
               "', '" + retrievedAt + "', 'h-" + id + "', 'tcgdex', '" + marketplace + "');");
}

// Prices at two marketplaces, one in euros, for Charizard and its holo and for Pikachu; Mr. Mime, whom nobody owns,
// sorts between the owned cards and is passed over.
void ownedValuationAddPrices(SQLiteDatabase& db)
{
    // The holo's price is a day older than the card's own price below. The two differ in variant,
    // so neither replaces the other as the newest observation.
    ownedValuationAddSnapshot(db, "t-holo", Keys::charizard, std::string("'") + ownedValuationHolo + "'",
                              "mkt-tcgplayer", "USD", "300", "2024-05-01T00:00:00.000Z");
    ownedValuationAddSnapshot(db, "t-card", Keys::charizard, "NULL", "mkt-tcgplayer", "USD", "120",
                              "2024-05-02T00:00:00.000Z");
    // Pikachu's euro price is newer than its dollar price. At the test rate of 1.1 it comes to
    // 2.20 USD against 3 USD, so a summary that picks the wrong marketplace or skips the
    // conversion gives a different total.
    ownedValuationAddSnapshot(db, "c-pika", Keys::pikachuBase, "NULL", "mkt-cardmarket", "EUR", "2",
                              "2024-05-01T00:00:00.000Z");
    ownedValuationAddSnapshot(db, "t-pika", Keys::pikachuBase, "NULL", "mkt-tcgplayer", "USD", "3",
                              "2024-04-01T00:00:00.000Z");
    ownedValuationAddSnapshot(db, "t-mime", Keys::mrMime, "NULL", "mkt-tcgplayer", "USD", "7",
                              "2024-04-01T00:00:00.000Z");
}

// One euro is worth 1.1 dollars in this direction. The summary tests value everything in USD, so
// without this rate the euro observations could not be converted.
CurrencyRate ownedValuationEuroToDollar()
{
    return {.id = CurrencyRateID("r"),
            .sourceCurrency = "EUR",
            .destinationCurrency = "USD",
            .rate = *Decimal::fromString("1.1"),
            .provider = "seed"};
}

// Turns rows into sorted strings, so a test can compare contents without depending on the order of
// the read. Duplicates are kept on purpose: a row returned twice shows up as an extra string and
// fails the comparison.
template <typename Row, typename Key> std::vector<std::string> ownedValuationKeys(const std::vector<Row>& rows, Key key)
{
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(key(row));
    }
    std::ranges::sort(result);
    return result;
}

TEST(PricingStoreOwnedValuationTest, OwnedCardsAreDistinctPairsOfKnownCards)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // A second Pikachu, also without a variant, gives the same pair of card and variant twice. The
    // cards must list that pair once although its variant is NULL, whereas the valuation rows must
    // list both items.
    ownedValuationAddItem(db, "item-pikachu-2", Keys::pikachuBase, "NULL");
    db.execute("PRAGMA foreign_keys = OFF;");
    ownedValuationAddItem(db, "item-lost", "card.missing", "NULL");

    PricingStore store(db);
    const auto cards = store.uniqueOwnedCards();
    EXPECT_EQ(
        ownedValuationKeys(cards,
                           [](const UniqueOwnedCard& card) {
                               // The dash marks a pair without a variant, so a missing variant
                               // stays visible in the compared string.
                               return card.cardID.rawValue() + "/" +
                                      (card.variantID ? card.variantID->rawValue() : "-");
                           }),
        (std::vector<std::string>{"card.tcgdex.base1-4/card.tcgdex.base1-4.variant.first_edition",
                                  "card.tcgdex.base1-4/card.tcgdex.base1-4.variant.holo", "card.tcgdex.base1-58/-"}));
    // The search matches the card alone and so takes whichever of the two Charizard pairs comes
    // first; the test fixes no order between them.
    const auto charizard = std::ranges::find(cards, CardID(Keys::charizard), &UniqueOwnedCard::cardID);
    EXPECT_EQ(charizard->name, "Charizard");
    EXPECT_EQ(charizard->setName, "Base Set");
    EXPECT_EQ(charizard->rarityName, "Rare Holo");
    EXPECT_EQ(charizard->collectorNumber, "4");

    // Rows are per item, not per card: five items are stored, the one with the missing card drops
    // out, and four remain.
    const auto rows = store.ownedValuationRows();
    EXPECT_EQ(ownedValuationKeys(rows, [](const OwnedValuationRow& row) { return row.itemID.rawValue(); }),
              (std::vector<std::string>{"item-charizard-1", "item-charizard-2", "item-pikachu-1", "item-pikachu-2"}));
}

TEST(PricingStoreOwnedValuationTest, ValuationRowsCarryNamesFirstPokemonAndSettings)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    ownedValuationAddItem(db, "item-pikachu-2", Keys::pikachuBase, "NULL");
    // Charizard's own Pokémon moves behind Pikachu; Pikachu's card gains a second Pokémon at the same order.
    db.execute(std::string("UPDATE card_pokemon SET display_order = 2 WHERE card_id = '") + Keys::charizard + "';");
    // Charizard now has Pikachu at order 1 ahead of its own Pokémon at order 2, so the row must
    // name Pikachu. On Pikachu's card the added 026 ties at order 0, and the row must still name
    // 025. A join that returned one row per Pokémon would also break the count of four below.
    db.execute(std::string("INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES ('") +
               Keys::charizard + "', 'pokemon.national.025', 1), ('" + Keys::pikachuBase +
               "', 'pokemon.national.026', 0);");
    // The first row holds values that can all be read. The second holds a manual value that is no
    // number, a mode that is no known word, and 'Manual' with a capital letter, which is expected
    // to read as automatic: the words are matched by exact case.
    db.execute("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
               "manual_value_currency, manual_value_updated_at, valuation_source, valuation_mode, updated_at) VALUES "
               "('item-charizard-1', '12.50', 'EUR', '2024-04-01T00:00:00.000Z', 'manual', 'raw_reference', "
               "'2024-04-01T00:00:00.000Z'), "
               "('item-charizard-2', 'abc', NULL, NULL, 'Manual', 'graded', '2024-04-01T00:00:00.000Z');");
    // A price past what a decimal holds (another tool's file, a peer) must not fail the read of every row.
    db.execute("UPDATE collection_items SET purchase_price = 1e40 WHERE id = 'item-charizard-2';");

    const auto rows = PricingStore(db).ownedValuationRows();
    // Three items from the fixture and the one added here. The check stops the test on a mismatch,
    // before the lookups below.
    ASSERT_EQ(rows.size(), 4U);
    // Returns a copy of the row for an item. The id has to be among the rows, since the result of
    // the search is dereferenced directly.
    const auto row = [&rows](const char* id) {
        return *std::ranges::find(rows, CollectionItemID(id), &OwnedValuationRow::itemID);
    };
    const auto holo = row("item-charizard-1");
    EXPECT_EQ(holo.variantID, CardVariantID(ownedValuationHolo));
    EXPECT_EQ(holo.variantKey, "holo");
    EXPECT_EQ(holo.variantName, "Holofoil");
    EXPECT_EQ(holo.cardName, "Charizard");
    EXPECT_EQ(holo.setID, SetID(Keys::baseSet));
    EXPECT_EQ(holo.seriesName, "Base");
    EXPECT_EQ(holo.providerCardID, "base1-4");
    // The lowest display order wins, not the Pokémon the card is named after.
    EXPECT_EQ(holo.pokemonID, PokemonID("pokemon.national.025"));
    EXPECT_EQ(holo.pokemonName, "Pikachu");
    EXPECT_EQ(holo.manualEstimatedValue, Decimal::fromString("12.50"));
    EXPECT_EQ(holo.manualValueCurrency, "EUR");
    EXPECT_EQ(holo.manualValueUpdatedAt, ISO8601::date("2024-04-01T00:00:00.000Z"));
    EXPECT_EQ(holo.valuationSourcePreference, ItemValuationPreference::manual);
    EXPECT_EQ(holo.gradedValuationMode, GradedValuationMode::rawReference);

    // Unknown words fall back; an unreadable manual value and a purchase price no decimal holds are absent.
    const auto firstEdition = row("item-charizard-2");
    // Only the field is dropped: the item with the price of 1e40 still has its row, and the other
    // rows are still read.
    EXPECT_EQ(firstEdition.purchasePrice, std::nullopt);
    EXPECT_EQ(firstEdition.valuationSourcePreference, ItemValuationPreference::automatic);
    EXPECT_EQ(firstEdition.gradedValuationMode, GradedValuationMode::unavailable);
    EXPECT_EQ(firstEdition.manualEstimatedValue, std::nullopt);

    const auto pikachu = row("item-pikachu-2");
    EXPECT_EQ(pikachu.variantID, std::nullopt);
    EXPECT_EQ(pikachu.quantity, 2);
    // The price was stored as the SQL number 0.1 and must come back as exactly the decimal 0.1,
    // not as the nearby binary fraction.
    EXPECT_EQ(pikachu.purchasePrice, Decimal::fromString("0.1"));
    EXPECT_EQ(pikachu.pokemonID, PokemonID("pokemon.national.025"));
    // The fixture's own Pikachu has no purchase price, which must read as absent and not as zero.
    EXPECT_EQ(row("item-pikachu-1").purchasePrice, std::nullopt);
}

TEST(PricingStoreOwnedValuationTest, RowsOfOneSetAreTheCollectionsRowsOfThatSet)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Mr. Mime puts an item outside the base set, so a read that ignored its set argument would
    // return a row too many.
    ownedValuationAddItem(db, "item-mime", Keys::mrMime, "NULL");
    PricingStore store(db);
    std::vector<OwnedValuationRow> expected;
    // The expected rows come from the read of the whole collection, filtered here by set. The
    // narrower read is thus held to the same contents as the wide one, without listing fields by
    // hand.
    std::ranges::copy_if(store.ownedValuationRows(), std::back_inserter(expected),
                         [](const OwnedValuationRow& row) { return row.setID == SetID(Keys::baseSet); });
    // Guards against a hollow pass: two empty lists would compare equal.
    ASSERT_FALSE(expected.empty());
    auto rows = store.ownedValuationRows(SetID(Keys::baseSet));
    const auto byItem = [](const OwnedValuationRow& lhs, const OwnedValuationRow& rhs) {
        return lhs.itemID.rawValue() < rhs.itemID.rawValue();
    };
    // Both lists are sorted by item id because the test asks for the same rows, not the same
    // order. The comparison that follows covers entire rows, not just their ids.
    std::ranges::sort(rows, byItem);
    std::ranges::sort(expected, byItem);
    EXPECT_EQ(rows, expected);
    // The one Jungle row is the Mr. Mime added above. A set id that does not exist gives an empty
    // list, not an error.
    EXPECT_EQ(store.ownedValuationRows(SetID(Keys::jungleSet)).size(), 1U);
    EXPECT_TRUE(store.ownedValuationRows(SetID("set.none")).empty());
}

TEST(PricingStoreOwnedValuationTest, NewestObservationPerOwnedCardVariantAndMarketplace)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    const std::string holo = std::string("'") + ownedValuationHolo + "'";
    // This observation and the next share card, variant and marketplace, so only the later one,
    // t-new, may be returned.
    ownedValuationAddSnapshot(db, "t-old", Keys::charizard, "NULL", "mkt-tcgplayer", "USD", "10",
                              "2024-05-01T00:00:00.000Z");
    ownedValuationAddSnapshot(db, "t-new", Keys::charizard, "NULL", "mkt-tcgplayer", "USD", "11",
                              "2024-05-02T00:00:00.000Z");
    // Older than t-new but for the holo, so it is the newest of its own key and must be returned.
    // The same holds for c-card below, which differs by marketplace.
    ownedValuationAddSnapshot(db, "t-holo", Keys::charizard, holo, "mkt-tcgplayer", "USD", "30",
                              "2024-04-01T00:00:00.000Z");
    ownedValuationAddSnapshot(db, "c-card", Keys::charizard, "NULL", "mkt-cardmarket", "EUR", "9",
                              "2024-04-01T00:00:00.000Z");
    // The latest observation of all, yet nobody owns the card, so it must not appear.
    ownedValuationAddSnapshot(db, "not-owned", Keys::raichu, "NULL", "mkt-tcgplayer", "USD", "1",
                              "2024-06-01T00:00:00.000Z");
    // The product goes in first so that the snapshot below has a row to refer to.
    db.execute(std::string("INSERT INTO marketplace_products (id, card_id, marketplace_id) VALUES ('prod-1', '") +
               Keys::pikachuBase + "', 'mkt-tcgplayer');");
    // Fills the fields the helper leaves out. Two prices are stored as text and the 30-day average
    // as a number in a column without the _text ending, so the read has to handle both forms.
    db.execute(
        std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, marketplace_product_id, "
                    "condition_id, currency, direct_low_text, avg_7_day_text, avg_30_day, retrieved_at, "
                    "observation_kind, observation_hash, raw_payload) VALUES ('p-full', '") +
        Keys::pikachuBase +
        "', 'mkt-tcgplayer', 'prod-1', 'cond-near-mint', 'USD', '1.25', '1.5', 2.75, '2024-05-01T00:00:00.000Z', "
        "'personal_sync', 'h-full', '{}');");

    const auto snapshots = PricingStore(db).latestSnapshotsForOwnedCards();
    // The first edition is owned but has no observation of its own, and it adds nothing to the
    // list: one entry each for the card at two marketplaces, the holo, and Pikachu.
    EXPECT_EQ(ownedValuationKeys(snapshots, [](const PriceSnapshot& snapshot) { return snapshot.id.rawValue(); }),
              (std::vector<std::string>{"c-card", "p-full", "t-holo", "t-new"}));
    const auto full = *std::ranges::find(snapshots, PriceSnapshotID("p-full"), &PriceSnapshot::id);
    EXPECT_EQ(full.marketplaceProductID, MarketplaceProductID("prod-1"));
    EXPECT_EQ(full.conditionID, ConditionID("cond-near-mint"));
    EXPECT_EQ(full.directLow, Decimal::fromString("1.25"));
    EXPECT_EQ(full.average7Day, Decimal::fromString("1.5"));
    EXPECT_EQ(full.average30Day, Decimal::fromString("2.75"));
    // The one-day average was never stored, so it must be absent while its neighbours are filled.
    EXPECT_EQ(full.average1Day, std::nullopt);
    EXPECT_EQ(full.observationKind, PriceObservationKind::personalSync);
    EXPECT_EQ(full.observationHash, "h-full");
    EXPECT_EQ(full.rawPayload, "{}");
}

TEST(PricingStoreOwnedValuationTest, FortyThousandOwnedCardsAnswerInOneStatement)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    constexpr int ownedCards = 40'000;
    // 40,000 more cards, one copy each, each observed twice at TCGplayer; the newer observation is the one read.
    db.transaction([&] {
        // Yields the numbers 1 to 40,000, as the step from 39,999 is the last one the condition
        // allows. The text ends before any statement, so it can be put in front of each INSERT
        // below.
        const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                    std::to_string(ownedCards) + ")\n";
        // Cards come before the items and observations that refer to them.
        db.execute(numbers +
                   "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                   "updated_at) SELECT 'card.many-' || i, 'tcgdex', 'many-' || i, '" +
                   std::string(Keys::baseSet) +
                   "', 'Card ' || i, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
        db.execute(numbers + "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) SELECT "
                             "'item-many-' || i, 'card.many-' || i, 1, '2024-01-01T00:00:00.000Z', "
                             "'2024-01-01T00:00:00.000Z' FROM n;");
        // Joining each number with k = 1 and k = 2 stores 80,000 observations. Card 7, for
        // example, gets ps-7-1 at 1.25 on 1 May and ps-7-2 at 2.25 on 2 May, and only the second
        // may be returned.
        db.execute(numbers + "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, "
                             "retrieved_at, observation_hash, data_source, marketplace_name) SELECT 'ps-' || i || '-' "
                             "|| k, 'card.many-' || i, 'mkt-tcgplayer', 'USD', k || '.25', '2024-05-0' || k || "
                             "'T00:00:00.000Z', 'h-' || i || '-' || k, 'tcgdex', 'TCGplayer' FROM n, (SELECT 1 AS k "
                             "UNION ALL SELECT 2);");
    });

    PricingStore store(db);
    // Reset after the inserts and after the store is made, so the count covers the read alone.
    // Reading card by card would take tens of thousands of statements.
    db.resetSQLOperationCount();
    const auto snapshots = store.latestSnapshotsForOwnedCards();
    // The check of the kept newest observations (which these observations, stored by SQL, leave out), then one
    // statement.
    EXPECT_EQ(db.currentSQLOperationCount(), 2);
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(ownedCards));
    // An id ending in -2 together with the price 2.25 shows that id and price come from the same,
    // newer observation.
    EXPECT_TRUE(std::ranges::all_of(snapshots, [](const PriceSnapshot& snapshot) {
        return snapshot.id.rawValue().ends_with("-2") && snapshot.market == Decimal::fromString("2.25");
    }));
    // The three extra rows are the fixture's own items. They have no observations here, which is
    // why the snapshots above number exactly 40,000.
    EXPECT_EQ(store.ownedValuationRows().size(), static_cast<std::size_t>(ownedCards) + 3);
}

TEST(PricingStoreOwnedValuationTest, ItemsMissingPricingJudgesEachItemInThePreferredMarketAndCurrency)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Only the holo copy of Charizard has a TCGplayer price; Pikachu's is in EUR.
    ownedValuationAddSnapshot(db, "t-holo", Keys::charizard, std::string("'") + ownedValuationHolo + "'",
                              "mkt-tcgplayer", "USD", "300", "2024-05-01T00:00:00.000Z");
    // A euro price at TCGplayer separates two reasons for a missing price: the wrong marketplace
    // and a currency that cannot be converted.
    ownedValuationAddSnapshot(db, "t-pika", Keys::pikachuBase, "NULL", "mkt-tcgplayer", "EUR", "2",
                              "2024-05-01T00:00:00.000Z");
    const CurrencyRate euroToDollar{.id = CurrencyRateID("r"),
                                    .sourceCurrency = "EUR",
                                    .destinationCurrency = "USD",
                                    .rate = *Decimal::fromString("1.1"),
                                    .provider = "seed"};
    // Unlike ownedValuationKeys this keeps the order of the rows, because order is part of what
    // this test checks.
    const auto ids = [](const std::vector<OwnedValuationRow>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows) {
            result.push_back(row.itemID.rawValue());
        }
        return result;
    };

    PricingStore store(db);
    const auto owned = ids(store.ownedValuationRows());
    // Missing rows come in the order of the valuation rows.
    const auto inOwnedOrder = [&owned](const std::vector<std::string>& expected) {
        std::vector<std::string> ordered;
        std::ranges::copy_if(owned, std::back_inserter(ordered),
                             [&](const std::string& id) { return std::ranges::find(expected, id) != expected.end(); });
        return ordered;
    };
    // Without a rate, Pikachu's 2 EUR cannot become dollars and it counts as missing. With the
    // rate it is worth 2.20 USD and only the first edition is missing, since the holo's price does
    // not stand in for another variant. Preferring Cardmarket leaves all three missing, as both
    // prices are from TCGplayer and a rate does not help.
    const struct {
        PreferredPricingMarket market;
        std::vector<CurrencyRate> rates;
        std::vector<std::string> missing;
    } cases[] = {
        {PreferredPricingMarket::automatic, {}, {"item-charizard-2", "item-pikachu-1"}},
        {PreferredPricingMarket::tcgplayer, {euroToDollar}, {"item-charizard-2"}},
        {PreferredPricingMarket::cardmarket,
         {euroToDollar},
         {"item-charizard-1", "item-charizard-2", "item-pikachu-1"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ids(store.itemsMissingPricing(testCase.market, "USD", testCase.rates)),
                  inOwnedOrder(testCase.missing))
            << toString(testCase.market);
    }

    // With nothing owned there is nothing to miss, even though the observations are still stored.
    db.execute("DELETE FROM collection_items;");
    EXPECT_TRUE(store.itemsMissingPricing(PreferredPricingMarket::automatic, "USD", {}).empty());
}

TEST(PricingStoreOwnedValuationTest, TheValuationSummaryIsTheLedgersMadeCardByCardOnEitherRead)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Two copies of Pikachu (one graded), Charizard as holo, first edition and a copy with a manual value; prices
    // at two marketplaces, one in euros, for the card and for the holo.
    ownedValuationAddItem(db, "item-pikachu-graded", Keys::pikachuBase, "NULL");
    // The helper has no argument for grading, so the flag is set afterwards.
    db.execute("UPDATE collection_items SET is_graded = 1 WHERE id = 'item-pikachu-graded';");
    ownedValuationAddItem(db, "item-charizard-manual", Keys::charizard, "NULL");
    db.execute("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
               "manual_value_currency, valuation_source, valuation_mode, updated_at) VALUES ('item-charizard-manual', "
               "'99.5', 'USD', 'manual', 'manual', '2024-05-01T00:00:00.000Z');");
    // Raichu gets no price from ownedValuationAddPrices, so at least one copy is missing in the
    // summary.
    ownedValuationAddItem(db, "item-raichu", Keys::raichu, "NULL");
    ownedValuationAddPrices(db);
    const auto euroToDollar = ownedValuationEuroToDollar();
    PricingStore store(db);
    // The observations searched among all, the kept rows walked whole (few beside the items) and the kept rows of
    // the owned cards alone (after many keys of the unowned card are observed).
    enum class Read { searched, keptWalked, keptOfOwnedCards };
    // The passes build on one another and must run in this order: the first needs a database
    // without kept observations, and the later ones keep what was rebuilt before them.
    for (const auto read : {Read::searched, Read::keptWalked, Read::keptOfOwnedCards}) {
        if (read == Read::keptWalked) {
            store.rebuildNewestObservations();
            // Pins which statement the store chooses. Without this check the comparison below
            // could pass while never running the read it is meant to cover.
            ASSERT_EQ(store.ownedValuationObservationsStatement(),
                      OwnedValuationSQL::keptNewestValuationObservations());
        }
        if (read == Read::keptOfOwnedCards) {
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)\n"
                       "INSERT INTO marketplaces (id, code, name) SELECT 'mkt-extra-' || i, 'extra-' || i, "
                       "'Extra ' || i FROM n;");
            // Each marketplace is a new key for Mr. Mime, so the kept rows of an unowned card grow
            // by 30 while the owned cards still have four. That tips the store from walking all
            // kept rows to reading those of the owned cards.
            for (int i = 1; i <= 30; ++i) {
                ownedValuationAddSnapshot(db, "x-" + std::to_string(i), Keys::mrMime, "NULL",
                                          "mkt-extra-" + std::to_string(i), "USD", "1", "2024-04-01T00:00:00.000Z");
            }
            // The 30 observations were inserted by SQL, so a second rebuild is needed before they
            // count among the kept rows.
            store.rebuildNewestObservations();
            ASSERT_EQ(store.ownedValuationObservationsStatement(),
                      OwnedValuationSQL::keptNewestOwnedValuationObservations());
        }
        // The kept rows are usable in the two later passes and not in the first, which confirms
        // that the first pass really searches the observations.
        ASSERT_EQ(store.newestObservationsUsable(), read != Read::searched);
        for (const auto market : allPreferredPricingMarkets) {
            const CardValuationService service(market, "USD", {euroToDollar});
            // The ledger is built from the full rows and snapshots, a separate path from the
            // summary's own read. Equality in every pass and market shows that the choice of
            // statement changes no figure.
            const auto ledger = CollectionPricingLedgerBuilder::build(store.ownedValuationRows(),
                                                                      store.latestSnapshotsForOwnedCards(), service);
            EXPECT_EQ(store.ownedValuationSummary(service), ledger.summary)
                << toString(market) << " read " << static_cast<int>(read);
        }
    }
    // Two summaries that are equally empty would satisfy the loop above, so this checks real
    // counts: three items from the fixture and three added here, some priced and some not.
    const auto summary =
        store.ownedValuationSummary(CardValuationService(PreferredPricingMarket::automatic, "USD", {}));
    EXPECT_EQ(summary.ownedItemCount, 6);
    EXPECT_GT(summary.pricedItemCount, 0);
    EXPECT_GT(summary.missingItemCount, 0);

    db.execute("DELETE FROM collection_items;");
    // Only the read of the empty collection is counted. It must stop after one statement, without
    // going on to the observations.
    db.resetSQLOperationCount();
    EXPECT_EQ(
        store.ownedValuationSummary(CardValuationService(PreferredPricingMarket::automatic, "USD", {})).ownedItemCount,
        0);
    EXPECT_EQ(db.currentSQLOperationCount(), 1);
}

// Every kind of copy whose valuation the summary's compact reads could get wrong, over the fixture's catalog (read
// whole beside the owned cards) and over one grown far past them (searched card by card and variant by variant).
TEST(PricingStoreOwnedValuationTest, TheSummaryOfEveryKindOfCopyIsTheLedgersWhateverTheCatalogsSize)
{
    for (const bool largeCatalog : {false, true}) {
        testing::CatalogFixture fixture;
        auto& db = fixture.database();
        if (largeCatalog) {
            // Adds 80 unowned cards, each with a holo variant, to make the catalog large beside
            // the owned cards. The variants are selected from the cards just inserted, so the two
            // statements must keep this order.
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80)\n"
                       "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                       "updated_at) SELECT 'card.extra-' || i, 'tcgdex', 'extra-' || i, 'set.tcgdex.base1', 'Extra', "
                       "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;"
                       "INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                       "created_at) SELECT id || '.variant.holo', id, 'tcgdex', 'holo', 'Holofoil', created_at FROM "
                       "cards WHERE id LIKE 'card.extra-%';");
        }
        const std::string holo = std::string("'") + ownedValuationHolo + "'";
        // Several copies of the holo, one bought in euros and one with a manual value it does not choose; a copy
        // choosing its manual value; a card without observations.
        ownedValuationAddItem(db, "item-holo-2", Keys::charizard, holo);
        ownedValuationAddItem(db, "item-holo-euro", Keys::charizard, holo);
        // The quantity of 5 differs from the helper's 2, so mixing up the copies of one variant
        // changes the totals.
        db.execute("UPDATE collection_items SET purchase_currency = 'EUR', quantity = 5 WHERE id = 'item-holo-euro';");
        ownedValuationAddItem(db, "item-holo-unchosen", Keys::charizard, holo);
        ownedValuationAddItem(db, "item-charizard-manual", Keys::charizard, "NULL");
        ownedValuationAddItem(db, "item-raichu", Keys::raichu, "NULL");
        // Graded copies in every mode, one graded by a value other than 1.
        for (const std::string mode : {"graded_provider", "raw_reference", "manual", "unavailable", "none"}) {
            // The loop variable is a std::string so that it can be joined to the literals with +.
            ownedValuationAddItem(db, "item-graded-" + mode, Keys::pikachuBase, "NULL");
            db.execute("UPDATE collection_items SET is_graded = 1 WHERE id = 'item-graded-" + mode + "';");
        }
        db.execute("UPDATE collection_items SET is_graded = 2 WHERE id = 'item-graded-none';");
        // Covers a manual value that is stored but not chosen, one that is chosen, and graded
        // copies in three modes. The graded copies named unavailable and none get no row here, so
        // the summary also has to value copies that have no stored settings.
        db.execute("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
                   "manual_value_currency, valuation_source, valuation_mode, updated_at) VALUES "
                   "('item-holo-unchosen', '12', 'EUR', 'automatic', 'unavailable', '2024-05-01T00:00:00.000Z'), "
                   "('item-charizard-manual', '99.5', 'USD', 'manual', 'unavailable', '2024-05-01T00:00:00.000Z'), "
                   "('item-graded-graded_provider', NULL, NULL, 'automatic', 'graded_provider', "
                   "'2024-05-01T00:00:00.000Z'), "
                   "('item-graded-raw_reference', NULL, NULL, 'automatic', 'raw_reference', "
                   "'2024-05-01T00:00:00.000Z'), "
                   "('item-graded-manual', '40', 'EUR', 'automatic', 'manual', '2024-05-01T00:00:00.000Z');");
        // A variant the catalog no longer has, and copies whose card, set or series is missing: none of the last
        // three counts.
        db.execute("PRAGMA foreign_keys = OFF;");
        // Unlike the lost items below, this copy still counts: its card exists, and only the
        // variant is gone.
        ownedValuationAddItem(db, "item-gone-variant", Keys::pikachuBase, "'card.tcgdex.base1-58.variant.gone'");
        ownedValuationAddItem(db, "item-lost", "card.missing", "NULL");
        // The orphan set exists but its series does not, while the other card names a set that
        // does not exist. Together with item-lost this breaks the chain from item to card, set and
        // series once at each link.
        db.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set.orphan', 'tcgdex', "
                   "'orphan', 'series.missing', 'Orphan');"
                   "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) "
                   "VALUES ('card.no-set', 'tcgdex', 'no-set', 'set.missing', 'No set', '2024-01-01T00:00:00.000Z', "
                   "'2024-01-01T00:00:00.000Z'), ('card.no-series', 'tcgdex', 'no-series', 'set.orphan', 'No "
                   "series', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
        ownedValuationAddItem(db, "item-no-set", "card.no-set", "NULL");
        ownedValuationAddItem(db, "item-no-series", "card.no-series", "NULL");
        // Turning the checks back on does not test rows already stored, so the broken references
        // stay in place for the reads.
        db.execute("PRAGMA foreign_keys = ON;");
        ownedValuationAddPrices(db);
        const auto euroToDollar = ownedValuationEuroToDollar();
        PricingStore store(db);
        for (const bool kept : {false, true}) {
            if (kept) {
                store.rebuildNewestObservations();
            }
            for (const auto market : allPreferredPricingMarkets) {
                const CardValuationService service(market, "USD", {euroToDollar});
                const auto rows = store.ownedValuationRows();
                // Three items from the fixture, five added first, five graded ones and the one
                // with the lost variant make 14. The three with a missing card, set or series are
                // left out.
                ASSERT_EQ(rows.size(), 14U);
                const auto expected =
                    CollectionPricingLedgerBuilder::build(rows, store.latestSnapshotsForOwnedCards(), service).summary;
                // Names the market, the kind of read and the catalog size, since the same checks
                // run for each combination.
                const auto trace = std::string(toString(market)) + (kept ? " kept" : " searched") +
                                   (largeCatalog ? " large catalog" : " small catalog");
                EXPECT_EQ(store.ownedValuationSummary(service), expected) << trace;
                // Card by card, the parts add up to the whole and each is the card's own summary.
                CollectionPricingLedgerBuilder::SummaryFold whole(service);
                std::vector<CardID> cards;
                std::vector<CollectionPricingSummary> parts;
                // Calls back once per card with all its copies already folded together: one of
                // Raichu, six of Charizard and seven of Pikachu, again 14. The parts and their
                // order are recorded for the checks below.
                store.ownedValuationSummaryByCard(service,
                                                  [&](const CardID& card, const CollectionPricingSummary& part) {
                                                      whole.addFolded(part);
                                                      cards.push_back(card);
                                                      parts.push_back(part);
                                                  });
                // Folding the parts must give the summary of the whole collection, so no copy is
                // lost or counted twice between cards.
                EXPECT_EQ(whole.finish(), expected) << trace;
                // Each owned card appears once and in this fixed order, and the three cards with
                // broken references do not appear.
                EXPECT_EQ(cards, (std::vector<CardID>{CardID(Keys::raichu), CardID(Keys::charizard),
                                                      CardID(Keys::pikachuBase)}))
                    << trace;
                // This read is compared only once the newest observations are kept. The callback
                // ignores the card id, so the parts are matched by position and must arrive in the
                // order of the cards passed in.
                if (kept) {
                    std::vector<CollectionPricingSummary> own;
                    store.ownedValuationSummaryOfCards(
                        service, cards,
                        [&](const CardID&, const CollectionPricingSummary& part) { own.push_back(part); });
                    EXPECT_EQ(own, parts) << trace;
                }
            }
        }
    }
}

TEST(PricingStoreOwnedValuationTest, ItemValuationUpsertKeepsOneRowWithTheLastValues)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    PricingStore store(db);
    // Only the id and the valuation fields are set. The id names an item the fixture already owns.
    CollectionItem item;
    item.id = CollectionItemID("item-charizard-1");
    item.manualEstimatedValue = Decimal::fromString("12.50");
    item.manualValueCurrency = "EUR";
    item.valuationSourcePreference = ItemValuationPreference::manual;
    item.gradedValuationMode = GradedValuationMode::gradedProvider;
    store.upsertItemValuation(item);
    // The second call changes the value and the preference but leaves the mode alone, so the
    // stored row must show both new values beside the old mode.
    item.manualEstimatedValue = Decimal::fromString("14");
    item.valuationSourcePreference = ItemValuationPreference::automatic;
    store.upsertItemValuation(item);

    // The query has no condition on the item, so a second row left behind by the upsert would
    // appear as an extra string. A NULL would show as an empty part between the bars.
    const auto stored =
        db.query("SELECT manual_estimated_value, valuation_source, valuation_mode FROM collection_item_valuations;", {},
                 [](SQLiteStatement& row) {
                     return row.text(0).value_or("") + "|" + row.text(1).value_or("") + "|" + row.text(2).value_or("");
                 });
    EXPECT_EQ(stored, (std::vector<std::string>{"14|automatic|graded_provider"}));
}

} // namespace
} // namespace tessavane

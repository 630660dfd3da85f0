/*
 * Tests how PricingStore stores market quotes and reads them back, from the newest observations
 * and price history to product links and a card's pricing request. Most read tests plant rows by
 * raw SQL, which lets them hold values such as unparsable prices. Write tests pass quotes from
 * observationQuote() and variants from observationVariants() to insertQuotes, then count rows in
 * price_snapshots, marketplace_products and sync_outbox. Those tests alter one default quote, so
 * changing its values also shifts the expected texts and which quotes count as duplicates.
 */
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/card_variant.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/pricing_request.h"
#include "support/raw_ids.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Shared by the raw SQL and observationVariants(), so planted rows and stored quotes name the same
// variant.
constexpr char pricingStoreObservationsHolo[] = "card.tcgdex.base1-4.variant.holo";

// Takes one or more parenthesised tuples as raw SQL, in the column order below. Prices exist
// twice, as market and as market_text; the callers here fill the text and leave market NULL.
void insertSnapshot(SQLiteDatabase& db, const std::string& values)
{
    db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, market, "
               "market_text, provider_timestamp, retrieved_at, observation_hash, data_source, marketplace_name) "
               "VALUES " +
               values + ";");
}

TEST(PricingStoreObservationsTest, NewestPerVariantAndMarketplaceOrderedByMarketplace)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // At TCGplayer: two card-level rows with equal retrieval (the later provider time wins) and one
    // holo row. At Cardmarket: equal retrieval and provider time, so the greater hash wins.
    // Another card's row stays out.
    insertSnapshot(db, std::string("('t-old', '") + Keys::charizard +
                           "', NULL, 'mkt-tcgplayer', 'USD', NULL, '10', '2024-01-01T00:00:00.000Z', "
                           "'2024-05-01T00:00:00.000Z', 'h1', 'tcgdex', 'TCGplayer'), "
                           "('t-new', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-tcgplayer', 'USD', NULL, '11', '2024-02-01T00:00:00.000Z', "
                           "'2024-05-01T00:00:00.000Z', 'h2', 'tcgdex', 'TCGplayer'), "
                           "('t-holo', '" +
                           Keys::charizard + "', '" + pricingStoreObservationsHolo +
                           "', 'mkt-tcgplayer', 'USD', NULL, '30', NULL, '2024-04-01T00:00:00.000Z', 'h3', "
                           "'tcgdex', 'TCGplayer'), "
                           "('c-a', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '9', NULL, '2024-05-01T00:00:00.000Z', 'ha', "
                           "'tcgdex', 'Cardmarket'), "
                           "('c-b', '" +
                           Keys::charizard +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '8', NULL, '2024-05-01T00:00:00.000Z', 'hb', "
                           "'tcgdex', 'Cardmarket'), "
                           "('other', '" +
                           Keys::pikachuBase +
                           "', NULL, 'mkt-cardmarket', 'EUR', NULL, '1', NULL, '2024-06-01T00:00:00.000Z', 'hz', "
                           "'tcgdex', 'Cardmarket')");

    PricingStore store(db);
    const auto all = store.latestSnapshots(CardID(Keys::charizard), std::nullopt);
    // Five of the six rows are Charizard's and fall into three groups of variant and marketplace:
    // card-level and holo at TCGplayer, card-level at Cardmarket. Passing no variant asks for all
    // variants, not just card-level rows.
    ASSERT_EQ(all.size(), 3U);
    // 'mkt-cardmarket' sorts before 'mkt-tcgplayer', so its winner leads. Hash 'hb' beats 'ha',
    // which gives the price 8 and not 9.
    EXPECT_EQ(all[0].id.rawValue(), "c-b");
    EXPECT_EQ(all[0].market, *Decimal::fromString("8"));
    EXPECT_EQ(all[0].currency, "EUR");
    EXPECT_EQ(all[0].marketplaceName, "Cardmarket");
    EXPECT_EQ(all[0].marketplaceID, MarketplaceID("mkt-cardmarket"));
    // Rows of one marketplace come in no set order among themselves.
    const auto tcgplayer = testing::rawIDs(std::vector<PriceSnapshot>{all[1], all[2]});
    EXPECT_TRUE((tcgplayer == std::vector<std::string>{"t-new", "t-holo"} ||
                 tcgplayer == std::vector<std::string>{"t-holo", "t-new"}));

    // Asking for a variant returns its own row only, although the card-level rows were retrieved a
    // month later.
    EXPECT_EQ(
        testing::rawIDs(store.latestSnapshots(CardID(Keys::charizard), CardVariantID(pricingStoreObservationsHolo))),
        (std::vector<std::string>{"t-holo"}));
    // A card without observations gives an empty list, not an error.
    EXPECT_TRUE(store.latestSnapshots(CardID(Keys::raichu), std::nullopt).empty());
}

TEST(PricingStoreObservationsTest, UnreadableStoredValuesTakeTheirDefaults)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Empty market text falls back to the REAL copy; a missing source reads as "tcgdex"; the variant-less
    // row has no variant.
    db.execute(std::string("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, market_text, "
                           "low, low_text, retrieved_at) VALUES ('s', '") +
               Keys::charizard + "', 'mkt-tcgplayer', 'USD', 12.5, '', NULL, 'abc', '2024-05-01T00:00:00.000Z');");

    const auto snapshots = PricingStore(db).latestSnapshots(CardID(Keys::charizard), std::nullopt);
    ASSERT_EQ(snapshots.size(), 1U);
    EXPECT_EQ(snapshots[0].market, *Decimal::fromString("12.5"));
    // The text 'abc' is no decimal and the numeric copy is NULL, so the price is absent; a zero
    // would pass for a real figure.
    EXPECT_FALSE(snapshots[0].low.has_value());
    EXPECT_FALSE(snapshots[0].cardVariantID.has_value());
    EXPECT_EQ(snapshots[0].dataSource, "tcgdex");
    EXPECT_EQ(snapshots[0].cardID, CardID(Keys::charizard));
}

// A known match_type is used as it stands. An unknown one falls back to is_exact_match, where 1
// reads as exact and 0 as search: 'bogus' gives exact for p2 and search for p3. The p4 row belongs
// to another card and must stay out.
TEST(PricingStoreObservationsTest, ProductsReadTheirMatchTypeOrTheExactFlag)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    db.execute(std::string("INSERT INTO marketplace_products (id, card_id, card_variant_id, marketplace_id, "
                           "provider_product_id, product_url, is_exact_match, search_url, match_type, "
                           "last_verified_at) VALUES "
                           "('p1', '") +
               Keys::charizard + "', '" + pricingStoreObservationsHolo +
               "', 'mkt-tcgplayer', '42', 'https://t.example/p/42', 1, NULL, 'provider_mapping', "
               "'2024-05-01T00:00:00.000Z'), "
               "('p2', '" +
               Keys::charizard +
               "', NULL, 'mkt-cardmarket', NULL, 'not a url', 1, 'https://c.example/s?q=x', 'bogus', NULL), "
               "('p3', '" +
               Keys::charizard +
               "', NULL, 'mkt-ebay', NULL, NULL, 0, NULL, 'bogus', NULL), "
               "('p4', '" +
               Keys::pikachuBase + "', NULL, 'mkt-ebay', NULL, NULL, 0, NULL, 'exact', NULL);");

    auto products = PricingStore(db).marketplaceProducts(CardID(Keys::charizard));
    // The checks below go by index, so the products are put in id order first and the test relies
    // on no order from the store.
    std::sort(products.begin(), products.end(),
              [](const auto& a, const auto& b) { return a.id.rawValue() < b.id.rawValue(); });
    ASSERT_EQ(products.size(), 3U);

    // The exact flag is set on this row as well, so this shows that a recognised match_type takes
    // precedence over it.
    EXPECT_EQ(products[0].matchType, ProductMatchType::providerMapping);
    EXPECT_EQ(products[0].cardVariantID, CardVariantID(pricingStoreObservationsHolo));
    EXPECT_EQ(products[0].providerProductID, "42");
    EXPECT_EQ(products[0].productURL, "https://t.example/p/42");
    EXPECT_TRUE(products[0].lastVerifiedAt.has_value());

    EXPECT_EQ(products[1].matchType, ProductMatchType::exact);
    // 'not a url' is dropped on reading, while the search link of the same row is judged
    // separately and survives.
    EXPECT_FALSE(products[1].productURL.has_value());
    EXPECT_EQ(products[1].searchURL, "https://c.example/s?q=x");
    EXPECT_EQ(products[1].marketplaceID, MarketplaceID("mkt-cardmarket"));

    EXPECT_EQ(products[2].matchType, ProductMatchType::search);
}

constexpr char pricingStoreObservationsFirstEdition[] = "card.tcgdex.base1-4.variant.first_edition";

// Midnight UTC on 1 May 2024. The history test shifts one quote back from this moment and also
// uses it as the lower bound of a filter.
const Timestamp pricingStoreObservationsFetched = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1};

// Only the variant key and the market price vary, so two calls with equal arguments describe the
// same observation and the second one stored counts as a duplicate.
NormalizedMarketQuote observationQuote(const std::optional<std::string>& variantKey = std::nullopt,
                                       const std::string& market = "12.5")
{
    NormalizedMarketQuote quote{};
    quote.cardID = CardID(Keys::charizard);
    quote.internalVariantKey = variantKey;
    quote.marketplaceCode = "tcgplayer";
    quote.currency = "USD";
    // Stored as "10": trailing zeros are dropped on the way into the database, as the first insert
    // test expects.
    quote.low = Decimal::fromString("10.00");
    quote.market = Decimal::fromString(market);
    quote.retrievedAt = pricingStoreObservationsFetched;
    quote.dataSource = "tcgdex";
    quote.productURL = "https://t.example/p/1";
    quote.matchType = ProductMatchType::exact;
    return quote;
}

// Charizard's two variants: "Holofoil" (key "holo") and "First Edition" (no provider key that maps, a name that
// does).
std::vector<CardVariant> observationVariants()
{
    CardVariant holo;
    holo.id = CardVariantID(pricingStoreObservationsHolo);
    holo.cardID = CardID(Keys::charizard);
    holo.providerVariantKey = "holo";
    holo.displayName = "Holofoil";
    // Copying holo carries over the card id; the id, key and name are then replaced.
    CardVariant firstEdition = holo;
    firstEdition.id = CardVariantID(pricingStoreObservationsFirstEdition);
    // Differs from the key "first_edition" that a quote asks for, so the match has to come from
    // the display name.
    firstEdition.providerVariantKey = "fe";
    firstEdition.displayName = "1st Edition Holofoil";
    return {holo, firstEdition};
}

// insert() makes a new PricingStore each time, so a duplicate can be recognised only by what the
// database holds. The where text is spliced in as SQL, and its default "1" is true for every row.
class PricingStoreInsertQuotesTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_fixture.database(); }
    std::int64_t count(const std::string& table, const std::string& where = "1")
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }
    std::int64_t insert(const std::vector<NormalizedMarketQuote>& quotes)
    {
        return PricingStore(db()).insertQuotes(quotes, observationVariants());
    }

private:
    testing::CatalogFixture m_fixture;
};

TEST_F(PricingStoreInsertQuotesTest, StoresANewObservationOnceAndPublishesIt)
{
    EXPECT_EQ(insert({observationQuote()}), 1);
    EXPECT_EQ(count("price_snapshots"), 1);
    // A stored observation also queues one outbox entry for sync; the repeat further down must not
    // queue a second.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'marketObservation'"), 1);
    const auto stored = db().queryOne(
        "SELECT card_variant_id IS NULL, market_text, low_text, market IS NULL, observation_kind, marketplace_id, "
        "marketplace_name, observation_hash, provider_timestamp IS NULL, condition_id IS NULL FROM price_snapshots;",
        {}, [](SQLiteStatement& row) {
            std::vector<std::string> values;
            // The bound has to equal the number of selected columns. IS NULL tests come back as
            // the text "1" or "0".
            for (int column = 0; column < 10; ++column) {
                values.push_back(row.text(column).value_or("NULL"));
            }
            return values;
        });
    ASSERT_TRUE(stored.has_value());
    // The "1" after the two prices says that the numeric market column stays NULL: the price is
    // written as text only. The hash is computed from a fresh default quote and must equal the
    // stored one.
    EXPECT_EQ(*stored, (std::vector<std::string>{"1", "12.5", "10", "1", "local_snapshot", "mkt-tcgplayer", "TCGplayer",
                                                 PricingStore::observationHash(observationQuote(), std::nullopt,
                                                                               MarketplaceID("mkt-tcgplayer")),
                                                 "1", "1"}));

    // The same quote again returns 0, because the result counts observations stored and not quotes
    // received.
    EXPECT_EQ(insert({observationQuote()}), 0);
    EXPECT_EQ(count("price_snapshots"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'marketObservation'"), 1);
    EXPECT_EQ(insert({}), 0);
}

// Each case stores the default quote, changes one aspect and stores it again. A result of 0 means
// the hash stayed the same and the quote was taken for a duplicate; 1 means it became a new
// observation. An unchanged price fetched a day later therefore adds no row, 12.50 equals 12.5,
// and 12.51 is new.
TEST_F(PricingStoreInsertQuotesTest, ObservationHashFollowsTheReportedPricesOnly)
{
    using Change = std::function<void(NormalizedMarketQuote&)>;
    const struct {
        const char* name;
        Change change;
        std::int64_t stored;
    } cases[] = {
        {"retrieval time", [](auto& q) { q.retrievedAt += std::chrono::hours(24); }, 0},
        {"data source", [](auto& q) { q.dataSource = "tcgplayer_price_guide"; }, 0},
        {"links",
         [](auto& q) {
             q.productURL = "https://t.example/p/2";
             q.searchURL = "https://t.example/s";
         },
         0},
        {"raw payload and match",
         [](auto& q) {
             q.rawPayload = "{}";
             q.matchType = ProductMatchType::search;
         },
         0},
        {"trailing zero", [](auto& q) { q.market = Decimal::fromString("12.50"); }, 0},
        {"figure", [](auto& q) { q.market = Decimal::fromString("12.51"); }, 1},
        {"absent figure", [](auto& q) { q.low.reset(); }, 1},
        {"currency", [](auto& q) { q.currency = "EUR"; }, 1},
        {"provider time", [](auto& q) { q.providerUpdatedAt = pricingStoreObservationsFetched; }, 1},
        {"variant", [](auto& q) { q.internalVariantKey = "holo"; }, 1},
        {"marketplace", [](auto& q) { q.marketplaceCode = "cardmarket"; }, 1},
    };
    for (const auto& entry : cases) {
        // A database per case, so a quote stored by an earlier case cannot turn a later one into a
        // duplicate.
        testing::CatalogFixture fixture;
        PricingStore store(fixture.database());
        ASSERT_EQ(store.insertQuotes({observationQuote()}, observationVariants()), 1);
        auto changed = observationQuote();
        entry.change(changed);
        EXPECT_EQ(store.insertQuotes({changed}, observationVariants()), entry.stored) << entry.name;
    }
}

// Pins the digest itself, where other tests compare the function only with its own output. Hashes
// are stored with the rows, so a change in the order or format of the hashed values would make
// known observations look new.
TEST(PricingStoreObservationHashTest, GoldenHashOfACardLevelQuote)
{
    NormalizedMarketQuote quote{};
    quote.cardID = CardID("card-1");
    quote.currency = "USD";
    quote.market = Decimal::fromString("12.5");
    // The marketplace comes in as an argument; the quote's own marketplaceCode is left unset here.
    EXPECT_EQ(PricingStore::observationHash(quote, std::nullopt, MarketplaceID("mkt-tcgplayer")),
              "c8805416e05eab2d16f145b192aa927f0669d661c821b82e4b1231beb276ae66");
}

// The trigger rejects only the price 99, which is the third quote, so two good ones have already
// been handled when the insert fails.
TEST_F(PricingStoreInsertQuotesTest, AFailurePartWayStoresNothing)
{
    db().execute("CREATE TRIGGER observation_failure BEFORE INSERT ON price_snapshots WHEN NEW.market_text = '99' "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    EXPECT_THROW(insert({observationQuote(), observationQuote("holo"), observationQuote(std::nullopt, "99")}),
                 SQLiteError);
    // All three tables must be empty: the earlier snapshots, their product links and their outbox
    // entries have to go together, or sync would announce prices that are not stored.
    EXPECT_EQ(count("price_snapshots"), 0);
    EXPECT_EQ(count("marketplace_products"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);

    // Nothing was skipped as a duplicate: once the fault is gone the same quotes are stored.
    db().execute("DROP TRIGGER observation_failure;");
    EXPECT_EQ(insert({observationQuote(), observationQuote("holo"), observationQuote(std::nullopt, "99")}), 3);
}

// insertQuotes must join a transaction the caller has opened and not commit by itself. It reports
// 1 inside, yet the exception thrown afterwards rolls back the snapshot and its outbox entry.
TEST_F(PricingStoreInsertQuotesTest, ACallerTransactionKeepsOrDropsTheQuotesWithItsOwnWork)
{
    EXPECT_THROW(db().transaction([&] {
        EXPECT_EQ(insert({observationQuote()}), 1);
        throw std::runtime_error("caller failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(count("price_snapshots"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
}

// Five quotes go in and four are stored: two for the holo, one for the first edition and one, with
// the unmapped key "reverse", for the card as a whole.
TEST_F(PricingStoreInsertQuotesTest, VariantsResolveAndEachGetsOneProductMapping)
{
    // The price differs from the first holo quote, so this is a new observation, but it brings
    // another link for a product that is already mapped.
    auto holoAgain = observationQuote("holo", "31");
    holoAgain.productURL = "https://t.example/p/other";
    auto unknownMarket = observationQuote();
    // A code that matches no marketplace drops this quote alone; the others in the call are still
    // stored.
    unknownMarket.marketplaceCode = "nowhere";
    EXPECT_EQ(insert({observationQuote("holo", "30"), holoAgain, observationQuote("first_edition"),
                      observationQuote("reverse"), unknownMarket}),
              4);

    // Returns "none" for a price stored without a variant and "missing" when no row has that
    // price, so a failed check shows which of the two happened.
    const auto variantOf = [&](const std::string& market) {
        return db()
            .queryOne(
                "SELECT COALESCE(card_variant_id, 'none') FROM price_snapshots WHERE market_text = ?;",
                [&](SQLiteStatement& s) { s.bind(market, 1); },
                [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .value_or("missing");
    };
    EXPECT_EQ(variantOf("30"), pricingStoreObservationsHolo);
    EXPECT_EQ(variantOf("31"), pricingStoreObservationsHolo);
    // An unmapped key stores the price for the card as a whole.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM price_snapshots WHERE card_variant_id IS NULL;"), 1);
    EXPECT_EQ(count("price_snapshots", "card_variant_id = '" + std::string(pricingStoreObservationsFirstEdition) + "'"),
              1);

    // One product per variant-or-none; the first mapping stays whatever later quotes say.
    EXPECT_EQ(count("marketplace_products"), 3);
    EXPECT_EQ(count("marketplace_products", "product_url = 'https://t.example/p/other'"), 0);
    // Every observation must point to the product of its own variant. COALESCE is needed because
    // NULL = NULL is not true in SQL: a plain comparison would lose the card-level row and give 3
    // instead of 4.
    EXPECT_EQ(count("price_snapshots ps JOIN marketplace_products mp ON mp.id = ps.marketplace_product_id",
                    "COALESCE(mp.card_variant_id, '') = COALESCE(ps.card_variant_id, '') AND mp.is_exact_match = 1 "
                    "AND mp.match_type = 'exact'"),
              4);
}

// The four prices, 1 to 4, serve as labels: 1 was retrieved 48 hours earlier, 2 is from
// Cardmarket, 3 is the holo and 4 is the default quote.
TEST_F(PricingStoreInsertQuotesTest, HistoryIsOldestFirstAndAVariantKeepsItsOwnRows)
{
    auto older = observationQuote(std::nullopt, "1");
    older.retrievedAt -= std::chrono::hours(48);
    auto holo = observationQuote("holo", "3");
    auto cardmarket = observationQuote(std::nullopt, "2");
    cardmarket.marketplaceCode = "cardmarket";
    ASSERT_EQ(insert({observationQuote(std::nullopt, "4"), older, holo, cardmarket}), 4);

    // Sorting loses the order the store returned, so this helper checks only which rows came back;
    // the order is checked on the unsorted list.
    const auto markets = [](const std::vector<PriceSnapshot>& snapshots) {
        std::vector<std::string> texts;
        for (const auto& snapshot : snapshots) {
            texts.push_back(snapshot.market ? snapshot.market->description() : "-");
        }
        // Rows retrieved at the same moment come in no set order.
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    PricingStore store(db());
    const CardID card(Keys::charizard);
    const auto all = store.priceHistory(card, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(markets(all), (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_FALSE(all.empty());
    // Oldest first: the row moved back to 29 April must lead the three from 1 May.
    EXPECT_EQ(all.front().market, Decimal::fromString("1"));
    EXPECT_EQ(
        markets(store.priceHistory(card, CardVariantID(pricingStoreObservationsHolo), std::nullopt, std::nullopt)),
        (std::vector<std::string>{"3"}));
    // The time bound is inclusive, so rows retrieved at exactly that moment stay. Price 1 is too
    // old and 2 belongs to another marketplace; the holo's 3 remains because no variant was asked
    // for.
    EXPECT_EQ(markets(store.priceHistory(card, std::nullopt, MarketplaceID("mkt-tcgplayer"),
                                         pricingStoreObservationsFetched)),
              (std::vector<std::string>{"3", "4"}));
}

// A card the user made and an unknown id both yield no request, so a caller cannot tell the two
// apart from the result.
TEST(PricingStoreCardPricingContextTest, CatalogCardsOnly)
{
    testing::CatalogFixture fixture;
    PricingStore store(fixture.database());
    EXPECT_FALSE(store.cardPricingContext(CardID(Keys::userPikachu)).has_value());
    EXPECT_FALSE(store.cardPricingContext(CardID("card.unknown")).has_value());

    const auto request = store.cardPricingContext(CardID(Keys::charizard));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->cardID, CardID(Keys::charizard));
    // This is the provider's own id for the card, not the store's card id checked just above.
    EXPECT_EQ(request->providerCardID, "base1-4");
    EXPECT_EQ(request->name, "Charizard");
    EXPECT_EQ(request->setName, "Base Set");
    EXPECT_EQ(request->rarityName, "Rare Holo");
    EXPECT_EQ(request->collectorNumber, "4");
    EXPECT_FALSE(request->language.has_value());
    // Both variants the fixture holds for Charizard come with the request.
    EXPECT_EQ(request->variants.size(), 2U);
}

} // namespace
} // namespace tessavane

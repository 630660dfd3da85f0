/*
 * Checks which owned copies pass a repository's price filters, and how much is valued again after
 * a write. The fixture seeds four copies and a preferred currency of EUR, and the filter tests
 * attach a price valuator before browsing, except the one that shows the result without it. The
 * longest test wraps the real valuation in a recorder and compares one long-lived repository with
 * newly built ones after each of a series of writes. Those writes build on each other in one
 * database, so their order matters.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/stores/analytics/analytics_usable_price_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/analytics_fixture.h"
#include "models/collection/collection_item_record.h"
#include "models/pricing/normalized_market_quote.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Sorted by identifier as text, so a comparison does not depend on the order in which the browse
// returns its records.
std::vector<std::string> browsedItems(SQLiteCardRepository& repository, CollectionQuery query)
{
    // The query is a copy, so the caller's own limit is unchanged when the same query goes on to
    // browseCount. A hundred is well above the handful of copies seeded, so no result is cut
    // short.
    query.limit = 100;
    std::vector<std::string> ids;
    for (const auto& record : repository.collection()->browse(query)) {
        ids.push_back(record.item.id.rawValue());
    }
    std::ranges::sort(ids);
    return ids;
}

// USD prices of 1, 10 and 5 read as 0.92, 9.20 and 4.60 in euros (the seeded rate); card-4 has none.
class AnalyticsUsablePricesTest : public ::testing::Test {
protected:
    AnalyticsUsablePricesTest()
    {
        fixture.addOneSetCatalog(4);
        const std::vector<const char*> prices{"1.00", "10.00", "5.00"};
        for (int index = 1; index <= 4; ++index) {
            const auto card = "card-" + std::to_string(index);
            fixture.addItem({.id = "item-" + std::to_string(index), .cardID = card});
            if (index <= 3) {
                // This time is earlier than that of the quotes inserted by the last test, so those
                // become the newest for their cards.
                fixture.addPrice("p-" + card, card, std::nullopt, prices[static_cast<std::size_t>(index - 1)],
                                 "2024-05-01T00:00:00.000Z", "USD");
            }
        }
        // Loading first keeps the other settings at their stored values when the whole set is
        // saved back.
        SettingsStore settings(fixture.database());
        auto values = settings.loadSettings();
        values.preferredCurrency = "EUR";
        settings.saveSettings(values);
    }

    // Members are built in declaration order and the repository's initializer calls into the
    // fixture, so the fixture has to come first.
    testing::AnalyticsFixture fixture;
    SQLiteCardRepository repository{fixture.shared(), NotificationCenter::shared()};
};

TEST_F(AnalyticsUsablePricesTest, WithoutAValuatorNoCopyPassesAPriceFilter)
{
    // Three of the four copies do have a price; without a valuator they are left out rather than
    // let through.
    EXPECT_TRUE(browsedItems(repository, {.pricedOnly = true}).empty());
}

TEST_F(AnalyticsUsablePricesTest, PriceFiltersKeepTheCopiesPricedInTheBandOfThePreferredCurrency)
{
    repository.attachUsablePriceValuator(std::make_shared<AnalyticsUsablePriceStore>(fixture.database()));
    struct Case {
        const char* label;
        CollectionQuery query;
        std::vector<std::string> items;
    };
    // The bands tell converted prices from raw ones: 1.00 dollar reads as 0.92 euros and falls
    // under one, which the dollar figure would not.
    CollectionQuery fiveToTen;
    fiveToTen.valueBand = AnalyticsValueBand::fiveToTen;
    CollectionQuery oneToFive;
    oneToFive.valueBand = AnalyticsValueBand::oneToFive;
    CollectionQuery underOne;
    underOne.valueBand = AnalyticsValueBand::underOne;
    CollectionQuery priced;
    priced.pricedOnly = true;
    CollectionQuery unpriced;
    unpriced.unpricedOnly = true;
    const std::vector<Case> cases{
        {"five to ten", fiveToTen, {"item-2"}}, {"one to five", oneToFive, {"item-3"}},
        {"under one", underOne, {"item-1"}},    {"priced", priced, {"item-1", "item-2", "item-3"}},
        {"unpriced", unpriced, {"item-4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(browsedItems(repository, c.query), c.items);
        // The count must apply the same price filter as the list, or the two would disagree about
        // how many copies match.
        EXPECT_EQ(repository.collection()->browseCount(c.query), static_cast<std::int64_t>(c.items.size()));
    }
}

TEST_F(AnalyticsUsablePricesTest, EveryOwnedItemGetsAnEntryPricedOrNot)
{
    const auto prices = AnalyticsUsablePriceStore(fixture.database()).usableCurrentPrices("EUR", {});
    // Stops here if entries are missing, since at() throws on an absent key.
    ASSERT_EQ(prices.size(), 4U);
    EXPECT_EQ(prices.at(CollectionItemID("item-4")).amount, std::nullopt);
    // No rate was given, so USD prices cannot be read in euros.
    EXPECT_EQ(prices.at(CollectionItemID("item-1")).amount, std::nullopt);
    // The price is already in the asked currency, so the empty rates do not matter.
    const auto inDollars = AnalyticsUsablePriceStore(fixture.database()).usableCurrentPrices("USD", {});
    EXPECT_EQ(inDollars.at(CollectionItemID("item-2")).amount, Decimal(10));
    EXPECT_EQ(inDollars.at(CollectionItemID("item-2")).source, ValuationSourceKind::tcgplayerMarket);
}

// The real valuation, telling which cards each ask valued (none: every copy).
class CountingValuator final : public CollectionUsablePriceValuator {
public:
    explicit CountingValuator(SQLiteDatabase& database)
        : m_store(database)
    {
    }

    void visitUsableCurrentPrices(const std::string& preferredCurrency, const std::vector<CurrencyRate>& rates,
                                  const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit) override
    {
        // Only this copy is sorted, for comparing with an expected list; the valuation below gets
        // the cards in the order they were asked. An empty optional stays empty and keeps its
        // meaning of every copy.
        auto sorted = cards;
        if (sorted) {
            std::ranges::sort(*sorted, {}, [](const CardID& card) { return card.rawValue(); });
        }
        asked.push_back(std::move(sorted));
        m_store.visitUsableCurrentPrices(preferredCurrency, rates, cards, visit);
    }

    // One entry per call, in call order. The number of entries therefore tells whether a browse
    // reused the prices it had.
    std::vector<std::optional<std::vector<CardID>>> asked;

private:
    AnalyticsUsablePriceStore m_store;
};

TEST_F(AnalyticsUsablePricesTest, AfterAWriteThePricesKeptAreThoseOfAFreshValuationValuingOnlyTheCardsItTouched)
{
    // Done before the recorder is attached, so the rebuild is not one of the writes whose effect
    // is measured.
    PricingStore(fixture.database()).rebuildNewestObservations();
    auto valuator = std::make_shared<CountingValuator>(fixture.database());
    repository.attachUsablePriceValuator(valuator);
    std::vector<CollectionQuery> filters(5);
    filters[0].valueBand = AnalyticsValueBand::fiveToTen;
    filters[1].valueBand = AnalyticsValueBand::oneToFive;
    filters[2].valueBand = AnalyticsValueBand::underOne;
    filters[3].pricedOnly = true;
    filters[4].unpricedOnly = true;
    const auto browseEveryFilter = [&] {
        for (const auto& filter : filters) {
            // A new repository and valuator for each filter have no earlier prices to reuse, which
            // makes their answers the reference for the long-lived repository.
            SQLiteCardRepository fresh{fixture.shared(), NotificationCenter::shared()};
            fresh.attachUsablePriceValuator(std::make_shared<AnalyticsUsablePriceStore>(fixture.database()));
            EXPECT_EQ(browsedItems(repository, filter), browsedItems(fresh, filter));
            EXPECT_EQ(repository.collection()->browseCount(filter), fresh.collection()->browseCount(filter));
        }
    };
    // Five filters, each listed and counted, make ten reads of the repository but a single
    // valuation.
    browseEveryFilter();
    ASSERT_EQ(valuator->asked.size(), 1U);

    // Dated 1 June 2024, a month after the seeded prices, so an inserted quote replaces the card's
    // current price.
    const auto quote = [](const std::string& card, const std::string& market) {
        NormalizedMarketQuote made{};
        made.cardID = CardID(card);
        made.marketplaceCode = "tcgplayer";
        made.currency = "USD";
        made.market = Decimal::fromString(market);
        made.retrievedAt = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1};
        made.dataSource = "tcgdex";
        return made;
    };
    using Cards = std::optional<std::vector<CardID>>;
    struct Case {
        const char* name;
        std::function<void()> write;
        // What the next browse values: nothing, the listed cards or (none) every copy.
        std::optional<Cards> valued;
    };
    // The cases run in order on one database. At the seeded rate 7.00 dollars is 6.44 euros, which
    // moves item-4 from unpriced to five to ten, and 2.00 is 1.84, which moves item-2 down to one
    // to five. In the last column std::nullopt leaves the outer optional empty, while Cards{}
    // fills it with an empty inner one; swapping them would turn "no valuation" into "every copy".
    const std::vector<Case> cases{
        {"a new price of an unpriced copy's card",
         [&] { PricingStore(fixture.database()).insertQuotes({quote("card-4", "7.00")}, {}); },
         Cards{{CardID("card-4")}}},
        {"a lower price of a card in the band",
         [&] { PricingStore(fixture.database()).insertQuotes({quote("card-2", "2.00")}, {}); },
         Cards{{CardID("card-2")}}},
        {"a copy added", [&] { fixture.addItem({.id = "item-5", .cardID = "card-3"}); }, Cards{{CardID("card-3")}}},
        {"a copy removed", [&] { fixture.database().execute("DELETE FROM collection_items WHERE id = 'item-1';"); },
         Cards{{CardID("card-1")}}},
        {"a manual value",
         [&] {
             // item-5 exists because an earlier case added it; the dereference needs that case to
             // have run.
             auto item = *CollectionStore(fixture.database()).collectionItem(CollectionItemID("item-5"));
             // Half a euro puts item-5 under one, while item-3, of the same card, keeps its market
             // price.
             item.manualEstimatedValue = Decimal::fromString("0.50");
             item.manualValueCurrency = "EUR";
             item.valuationSourcePreference = ItemValuationPreference::manual;
             PricingStore(fixture.database()).upsertItemValuation(item);
         },
         Cards{{CardID("card-3")}}},
        {"a write no price reads",
         [&] {
             // The whole settings set is saved again, yet with the currency unchanged the kept
             // prices still hold.
             SettingsStore settings(fixture.database());
             auto values = settings.loadSettings();
             values.itemsPerPage = 50;
             settings.saveSettings(values);
         },
         std::nullopt},
        {"work rolled back",
         [&] {
             try {
                 fixture.database().transaction([&] {
                     fixture.addItem({.id = "item-lost", .cardID = "card-2"});
                     // Thrown after the insert so that the transaction has work to undo; the catch
                     // outside lets the case go on to the browse.
                     throw std::runtime_error("rolled back");
                 });
             } catch (const std::runtime_error&) {
             }
         },
         std::nullopt},
        {"a set renamed", [&] { fixture.database().execute("UPDATE sets SET name = 'Renamed';"); }, Cards{}},
        {"another connection's write",
         [&] {
             // A second connection to the same file. Its write touches one copy, but the next
             // browse values all of them instead of a list of cards.
             SQLiteDatabase other(fixture.database().filePath());
             other.open();
             other.execute("UPDATE collection_items SET quantity = 2 WHERE id = 'item-3';");
         },
         Cards{}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Taken before the write, so each case measures its own valuations and not those of
        // earlier cases.
        const auto before = valuator->asked.size();
        testCase.write();
        browseEveryFilter();
        if (!testCase.valued) {
            EXPECT_EQ(valuator->asked.size(), before);
            continue;
        }
        // Exactly one more call, though the browse reads ten times. Without this check back()
        // could be the entry of an earlier case.
        ASSERT_EQ(valuator->asked.size(), before + 1);
        EXPECT_EQ(valuator->asked.back(), *testCase.valued);
    }
}

} // namespace
} // namespace tessavane

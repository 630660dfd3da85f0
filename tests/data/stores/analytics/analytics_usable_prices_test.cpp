#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/analytics_fixture.h"
#include "domain/models/collection/collection_item_record.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

std::vector<std::string> browsedItems(SQLiteCardRepository& repository, CollectionQuery query)
{
    query.limit = 100;
    std::vector<std::string> ids;
    for (const auto& record : repository.browse(query)) {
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
                fixture.addPrice("p-" + card, card, std::nullopt, prices[static_cast<std::size_t>(index - 1)],
                                 "2024-05-01T00:00:00.000Z", "USD");
            }
        }
        SettingsStore settings(fixture.database());
        auto values = settings.loadSettings();
        values.preferredCurrency = "EUR";
        settings.saveSettings(values);
    }

    testing::AnalyticsFixture fixture;
    SQLiteCardRepository repository{fixture.shared()};
};

TEST_F(AnalyticsUsablePricesTest, WithoutAValuatorNoCopyPassesAPriceFilter)
{
    EXPECT_TRUE(browsedItems(repository, {.pricedOnly = true}).empty());
}

TEST_F(AnalyticsUsablePricesTest, PriceFiltersKeepTheCopiesPricedInTheBandOfThePreferredCurrency)
{
    repository.attachUsablePriceValuator(std::make_shared<AnalyticsStore>(fixture.database()));
    struct Case {
        const char* label;
        CollectionQuery query;
        std::vector<std::string> items;
    };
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
        EXPECT_EQ(repository.browseCount(c.query), static_cast<std::int64_t>(c.items.size()));
    }
}

TEST_F(AnalyticsUsablePricesTest, EveryOwnedItemGetsAnEntryPricedOrNot)
{
    const auto prices = AnalyticsStore(fixture.database()).usableCurrentPrices("EUR", {});
    ASSERT_EQ(prices.size(), 4U);
    EXPECT_EQ(prices.at(CollectionItemID("item-4")).amount, std::nullopt);
    // No rate was given, so USD prices cannot be read in euros.
    EXPECT_EQ(prices.at(CollectionItemID("item-1")).amount, std::nullopt);
    const auto inDollars = AnalyticsStore(fixture.database()).usableCurrentPrices("USD", {});
    EXPECT_EQ(inDollars.at(CollectionItemID("item-2")).amount, Decimal(10));
    EXPECT_EQ(inDollars.at(CollectionItemID("item-2")).source, ValuationSourceKind::tcgplayerMarket);
}

} // namespace
} // namespace tessavane

/*
 * Checks the list of catalog entries without a price: which status each row shows, which rows a
 * filter, search or set lets through, and how the list is sorted and paged. The fixture gives five
 * cards a status row, and the page helper asks the store for a page at a fixed time. Total counts
 * cover the whole filtered scope and not just the rows returned, so the tests use them to check
 * filters and compare the rows themselves where order or content matters.
 */
#include "data/stores/pricing/missing_catalog_price_scope.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_sort.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// Half a day before the next eligible times used in the fixture, 2 May, and after its last
// attempts on 30 April. Moving it past 2 May would make those retries due.
const Timestamp now = *ISO8601::date("2024-05-01T12:00:00.000Z");

// The last three arguments go into the SQL as they are, so a time needs its own single quotes
// inside the string and a missing one is the bare word NULL.
void setStatus(SQLiteDatabase& database, const char* card, const char* classification, const char* retryEligible,
               const char* nextEligibleAt, const char* lastAttemptedAt)
{
    database.execute(std::string("INSERT INTO pricing_variant_status (card_id, card_variant_id, classification, "
                                 "retry_eligible, next_eligible_at, last_attempted_at, failure_category, updated_at) "
                                 "VALUES ('") +
                     card + "', '', '" + classification + "', " + retryEligible + ", " + nextEligibleAt + ", " +
                     lastAttemptedAt + ", 'server', '2024-05-01T00:00:00.000Z');");
}

// Limit comes before offset, both plain integers, so swapping them would compile. The default
// limit of 100 is above the 13 rows of the full list, which makes the default page the whole list.
CatalogMissingPricePage page(SQLiteDatabase& database, MissingPriceStatusFilter filter,
                             std::optional<std::string> search = std::nullopt,
                             std::optional<std::string> setName = std::nullopt, std::int64_t limit = 100,
                             std::int64_t offset = 0)
{
    return PricingStore(database).missingCatalogPrices(CatalogMissingPriceSort::titleAscending, filter, limit, offset,
                                                       now, std::move(search), std::move(setName), std::nullopt,
                                                       std::nullopt);
}

// Gives the status of the first row for the card. An empty result means that the card is not on
// this page at all, which is not the same as neverChecked.
std::optional<MissingPriceRowStatus> statusOf(const CatalogMissingPricePage& result, const char* card)
{
    for (const auto& row : result.rows) {
        if (row.cardID == CardID(card)) {
            return row.status;
        }
    }
    return std::nullopt;
}

class MissingCatalogPricesTest : public ::testing::Test {
protected:
    MissingCatalogPricesTest()
    {
        auto& database = fixture.database();
        // The five rows cover the five classifications apart from never checked, with failed used
        // twice: once with retry ruled out and once with retry allowed from 2 May. Cards with no
        // row here stand for never checked.
        setStatus(database, Keys::raichu, "unavailable", "1", "NULL", "'2024-04-30T00:00:00.000Z'");
        setStatus(database, Keys::mrMime, "failed", "0", "'2024-05-02T00:00:00.000Z'", "'2024-04-30T00:00:00.000Z'");
        setStatus(database, Keys::hoOh, "failed", "1", "'2024-05-02T00:00:00.000Z'", "'2024-04-30T00:00:00.000Z'");
        setStatus(database, Keys::typeNull, "priced", "1", "NULL", "'2024-04-30T00:00:00.000Z'");
        setStatus(database, Keys::fireEnergy, "pending", "1", "NULL", "'2024-04-30T00:00:00.000Z'");
    }

    CatalogFixture fixture;
};

TEST_F(MissingCatalogPricesTest, MapsEachStatusRowAndKeepsUnavailableApart)
{
    auto& database = fixture.database();
    const auto all = page(database, MissingPriceStatusFilter::allUnpriced);
    EXPECT_EQ(all.totalCount, 13);
    EXPECT_EQ(all.rows.size(), 13u);
    // Unavailable cards are left out of allUnpriced and appear only under their own filter further
    // down.
    EXPECT_FALSE(statusOf(all, Keys::raichu));
    // Both cards are classified as failed and wait for the same date; the retry flag alone makes
    // one failed and the other retryLater.
    EXPECT_EQ(statusOf(all, Keys::mrMime), MissingPriceRowStatus::failed);
    EXPECT_EQ(statusOf(all, Keys::hoOh), MissingPriceRowStatus::retryLater);
    // The classification says priced, but the card has no snapshot, so it is still listed among
    // the unpriced.
    EXPECT_EQ(statusOf(all, Keys::typeNull), MissingPriceRowStatus::priced);
    EXPECT_EQ(statusOf(all, Keys::fireEnergy), MissingPriceRowStatus::missing);
    EXPECT_EQ(statusOf(all, Keys::professorsResearch), MissingPriceRowStatus::neverChecked);

    const auto unavailable = page(database, MissingPriceStatusFilter::unavailable);
    ASSERT_EQ(unavailable.rows.size(), 1u);
    EXPECT_EQ(unavailable.rows.front().status, MissingPriceRowStatus::noPriceAvailable);
    EXPECT_EQ(unavailable.rows.front().failureCategory, PricingFailureCategory::server);

    // The failed filter takes in retryLater as well, hence 2, and the 13 rows less these 2 leave
    // 11. Four of the 13 have a status row, which leaves 9 never checked.
    EXPECT_EQ(page(database, MissingPriceStatusFilter::failed).totalCount, 2);
    EXPECT_EQ(page(database, MissingPriceStatusFilter::unpricedNotFailed).totalCount, 11);
    EXPECT_EQ(page(database, MissingPriceStatusFilter::neverChecked).totalCount, 13 - 4);

    // A snapshot for one of the two failed cards takes it off the list, although its status row
    // still says failed.
    database.execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, retrieved_at, market) "
                     "VALUES ('p', 'card.tcgdex.sv03-030', 'mkt-tcgplayer', 'USD', '2024-05-01T00:00:00.000Z', 3.5);");
    EXPECT_EQ(page(database, MissingPriceStatusFilter::failed).totalCount, 1);
}

TEST_F(MissingCatalogPricesTest, SearchMatchesWildcardsLiterallyAndAsciiCaseOnly)
{
    auto& database = fixture.database();
    // The first two names are near misses of each other: as a LIKE wildcard, a_b would also match
    // axb and 50% would also match 500, giving 2 where 1 is expected.
    database.execute("UPDATE cards SET name = 'Promo a_b 50%' WHERE id = 'card.tcgdex.base1-58';");
    database.execute("UPDATE cards SET name = 'Promo axb 500' WHERE id = 'card.tcgdex.base1-27';");
    database.execute("UPDATE cards SET name = 'Évoli' WHERE id = 'card.tcgdex.sv01-189';");
    using namespace std::string_literals;
    // The search is a std::string and the last two use the s suffix because a plain literal would
    // end at the NUL. With the NUL read as a blank, the last one becomes Promo axb and finds its
    // card.
    const struct {
        std::string search;
        std::int64_t total;
    } cases[] = {
        {"a_b", 1},    // Pikachu's one variant
        {"50%", 1},    // not every name with 50
        {"PROMO", 2},  // ASCII case folds
        {"évoli", 0},  // SQLite's LOWER leaves É as it is
        {"ÉVOLI", 1},  // the search folds only what LOWER folds, so É still meets É
        {"  \n ", 13}, // blank search filters nothing
        // LIKE stops at a NUL: the search reads it as a blank, never as the end of its pattern.
        {"\0zz"s, 0},
        {"Promo\0axb"s, 1},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.search);
        EXPECT_EQ(page(database, MissingPriceStatusFilter::allUnpriced, example.search).totalCount, example.total);
    }
    // A blank search must leave no condition behind in the scope, so there is no value to bind
    // either.
    EXPECT_TRUE(PricingStore(database)
                    .missingCatalogPriceScope(MissingPriceStatusFilter::allUnpriced, "   ", std::nullopt, std::nullopt,
                                              std::nullopt)
                    .parameters.empty());
}

TEST_F(MissingCatalogPricesTest, SetFilterNarrowsRowsButNotTheOptionLists)
{
    auto& database = fixture.database();
    const auto all = page(database, MissingPriceStatusFilter::allUnpriced);
    const auto jungle = page(database, MissingPriceStatusFilter::allUnpriced, std::nullopt, "Jungle");
    EXPECT_EQ(jungle.totalCount, 1);
    ASSERT_EQ(jungle.rows.size(), 1u);
    EXPECT_EQ(jungle.rows.front().title, "Mr. Mime");
    // The choices offered stay those of the full list, so a user who has picked Jungle can still
    // change to another set.
    EXPECT_EQ(jungle.setNames, all.setNames);
    EXPECT_EQ(jungle.variantNames, all.variantNames);
    EXPECT_EQ(all.seriesNames, (std::vector<std::string>{"Base", "Scarlet & Violet"}));
    EXPECT_EQ(all.variantNames,
              (std::vector<std::string>{"First Edition", "Holofoil", "Reverse Holofoil", "Standard"}));
    EXPECT_EQ(page(database, MissingPriceStatusFilter::allUnpriced, std::nullopt, "").totalCount, 0);
}

TEST_F(MissingCatalogPricesTest, PagesThroughTheSortedScope)
{
    auto& database = fixture.database();
    const auto all = page(database, MissingPriceStatusFilter::allUnpriced);
    // Limit 5 and offset 5 return rows 5 to 9 of the 13. Comparing them with the full list also
    // shows that the order is the same from one query to the next.
    const auto second = page(database, MissingPriceStatusFilter::allUnpriced, std::nullopt, std::nullopt, 5, 5);
    EXPECT_EQ(second.totalCount, 13);
    ASSERT_EQ(second.rows.size(), 5u);
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(second.rows[index], all.rows[index + 5]);
    }
    EXPECT_EQ(all.rows.front().title, "Basic Fire Energy");
    // Equal names fall back to set, variant name and identifiers.
    EXPECT_EQ(all.rows[1].variantName, "First Edition");
    EXPECT_EQ(all.rows[2].variantName, "Holofoil");
    const auto descending = PricingStore(database).missingCatalogPrices(
        CatalogMissingPriceSort::titleDescending, MissingPriceStatusFilter::allUnpriced, 1, 0, now, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt);
    // The limit of 1 is applied after sorting, so the single row is the last title of the alphabet
    // and not just any row.
    ASSERT_EQ(descending.rows.size(), 1u);
    EXPECT_EQ(descending.rows.front().title, "Type: Null");
}

} // namespace
} // namespace tessavane::testing

/*
 * Stores two price observations in the fixture's database, loads the dashboard view model through
 * the SQLite repositories, and checks the counts and texts that come out. The data runs from the
 * price_snapshots table through the repository facade into the model's pricing summary, which
 * HomePricingDisplay then turns into the value and the coverage line. The rows must be inserted
 * before load(), because the summary is read from what that call fetched.
 */
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/support/catalog_fixture.h"
#include "features/dashboard/collection_dashboard_view_model.h"
#include "features/dashboard/home_pricing_display.h"
#include "foundation/localization/l10n_test_support.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class HomeCollectionValueTest : public testing::L10nTest {};

// The fixture owns Charizard as holo and as first edition, and one Pikachu; the holo and the Pikachu have
// TCGplayer prices.
TEST_F(HomeCollectionValueTest, ValueCardShowsTheValueAndPricedShareOfTheStoredObservations)
{
    testing::CatalogFixture catalog;
    // The deleter does nothing because the fixture owns the database; the pointer only lends it to
    // code that wants a shared one. The fixture is declared first, so it is destroyed last.
    const std::shared_ptr<SQLiteDatabase> database(&catalog.database(), [](SQLiteDatabase*) {});
    // The first row names the holo variant, so it leaves the first edition Charizard without a
    // price. The Pikachu row names no variant and still counts as a price for the owned card.
    database->execute(std::string("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, "
                                  "currency, market_text, retrieved_at, observation_hash, data_source, "
                                  "marketplace_name) VALUES ('s-holo', '") +
                      Keys::charizard +
                      "', 'card.tcgdex.base1-4.variant.holo', 'mkt-tcgplayer', 'USD', '300', "
                      "'2024-05-01T00:00:00.000Z', 'h1', 'tcgdex', 'TCGplayer'), ('s-pika', '" +
                      Keys::pikachuBase +
                      "', NULL, 'mkt-tcgplayer', 'USD', '2.5', '2024-05-01T00:00:00.000Z', 'h2', 'tcgdex', "
                      "'TCGplayer');");
    NotificationCenter notifications;
    const auto facade = std::make_shared<SQLiteCardRepository>(database, notifications);
    const auto reads =
        std::make_shared<FacadeCollectionDashboardRepository>(FacadeCollectionDashboardRepository::Sources{
            facade->collection(), facade->catalog(), facade->settings(), facade->collectionAnalytics(),
            facade->pricing(), std::make_shared<AuditStore>(*database)});
    CollectionDashboardViewModel model(reads, std::make_shared<testing::ManualTimerSource>());

    QCoro::waitFor(model.load());

    const auto& summary = model.pricingSummary();
    EXPECT_EQ(summary.pricedItemCount, 2);
    EXPECT_EQ(summary.missingItemCount, 1);
    // One holo at 300 and one Pikachu at 2.5 add up to 302.5, shown with two decimals.
    EXPECT_EQ(HomePricingDisplay::valueText(summary, model.snapshot().totalOwned, model.pricingLoaded()), "$302.50");
    // Two priced items out of 2 + 1 owned are 66.67 percent, rounded to one decimal.
    EXPECT_EQ(HomePricingDisplay::coverageText(summary, model.pricingLoaded()), "66.7% priced");
}

} // namespace
} // namespace tessavane

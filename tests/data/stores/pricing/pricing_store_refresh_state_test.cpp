/*
 * Writes refresh states and collection valuation snapshots through PricingStore and compares them
 * with what the store or plain SQL reads back. Refresh states are kept one row per scope, while
 * snapshots add rows unless the caller asks for one a day.
 */
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/pricing_refresh_state.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

TEST(PricingStoreRefreshStateTest, StateRowsRoundTripAndUnwrittenScopesReadAsEmpty)
{
    CatalogFixture catalog;
    PricingStore store(catalog.database());

    PricingRefreshState state;
    state.scope = "collection-missing";
    state.lastStartedAt = *ISO8601::date("2026-06-01T10:00:00.000Z");
    store.saveRefreshState(state);
    // The second save must replace the first row of this scope, as the count of 1 confirms. The
    // 250 milliseconds would expose a time stored in whole seconds.
    state.lastCompletedAt = *ISO8601::date("2026-06-01T10:05:00.250Z");
    state.cardsChecked = 4;
    state.cardsUpdated = 3;
    state.cardsMissing = 1;
    state.errorCount = 2;
    store.saveRefreshState(state);

    EXPECT_EQ(store.refreshState("collection-missing"), state);
    EXPECT_EQ(catalog.database().scalarInt("SELECT COUNT(*) FROM price_refresh_state;"), 1);
    // A scope never written yields the shared empty state, whose scope is "collection" and not the
    // one asked for, so callers cannot tell from it which scope they requested.
    const auto unwritten = store.refreshState("card:card-1");
    EXPECT_EQ(unwritten.scope, "collection");
    EXPECT_EQ(unwritten, PricingRefreshState::empty());
}

TEST(PricingStoreRefreshStateTest, ValuationSnapshotsStoreExactValueTextAndDedupeByDay)
{
    CatalogFixture catalog;
    PricingStore store(catalog.database());
    CollectionValuationSnapshot snapshot;
    snapshot.id = CollectionValuationSnapshotID("snap-1");
    snapshot.capturedAt = *ISO8601::date("2026-06-01T10:00:00.000Z");
    // The trailing zero is lost in storage: "1234.50" is read back below as "1234.5".
    snapshot.estimatedValue = Decimal::fromString("1234.50");
    snapshot.currency = "EUR";
    snapshot.pricedItemCount = 2;
    snapshot.ownedCopyCount = 5;
    snapshot.uniqueCardCount = 3;
    snapshot.missingItemCount = 1;
    snapshot.source = "pricing_refresh";
    store.recordCollectionValuationSnapshot(snapshot, false);

    auto sameDay = snapshot;
    sameDay.id = CollectionValuationSnapshotID("snap-2");
    sameDay.capturedAt = *ISO8601::date("2026-06-01T23:00:00.000Z");
    sameDay.estimatedValue.reset();
    // Both snapshots fall on 2026-06-01, so with the flag set the later one is dropped and the
    // first stays. Without the flag the same snapshot is written.
    store.recordCollectionValuationSnapshot(sameDay, true);
    EXPECT_EQ(catalog.database().scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots;"), 1);
    store.recordCollectionValuationSnapshot(sameDay, false);

    const auto rows = catalog.database().query(
        "SELECT id, captured_at, estimated_value_text, currency, priced_item_count, owned_copy_count, "
        "unique_card_count, missing_item_count, source FROM collection_valuation_snapshots ORDER BY id;",
        {}, [](SQLiteStatement& row) {
            // The value is read as an optional text, which keeps an absent estimate apart from an
            // empty or zero one.
            return std::tuple(row.string(0), row.string(1), row.text(2), row.string(3), row.int64(4), row.int64(5),
                              row.int64(6), row.int64(7), row.string(8));
        });
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0], std::tuple(std::string("snap-1"), std::string("2026-06-01T10:00:00.000Z"),
                                  std::optional<std::string>("1234.5"), std::string("EUR"), std::int64_t{2},
                                  std::int64_t{5}, std::int64_t{3}, std::int64_t{1}, std::string("pricing_refresh")));
    EXPECT_EQ(std::get<2>(rows[1]), std::nullopt);
}

} // namespace
} // namespace tessavane::testing

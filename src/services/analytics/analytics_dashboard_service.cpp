/*
 * Turns an assembled dashboard into a valuation snapshot and hands it to the analytics repository,
 * unless a filter is active.
 */
#include "services/analytics/analytics_dashboard_service.h"

#include "data/repositories/analytics_dashboard_repository.h"
#include "foundation/ids/uuid.h"

namespace tessavane {

CollectionValuationSnapshot AnalyticsDashboardService::openSnapshot(const AnalyticsDashboardSnapshot& dashboard)
{
    CollectionValuationSnapshot snapshot;
    // The id is random, so two calls for the same dashboard give different ids but the same
    // figures and time.
    snapshot.id = CollectionValuationSnapshotID(UUID::random().lowercasedString());
    snapshot.capturedAt = dashboard.generatedAt;
    snapshot.estimatedValue = dashboard.collectionValue;
    snapshot.currency = dashboard.currency;
    snapshot.pricedItemCount = dashboard.pricing.cardsWithPricing;
    snapshot.ownedCopyCount = dashboard.kpis.totalPhysical;
    snapshot.uniqueCardCount = dashboard.kpis.uniqueCards;
    snapshot.missingItemCount = dashboard.pricing.cardsMissingPricing;
    snapshot.source = openSnapshotSource;
    return snapshot;
}

void AnalyticsDashboardService::recordOpenSnapshot(const AnalyticsDashboardSnapshot& dashboard) const
{
    if (dashboard.filter.isActive()) {
        return;
    }
    // No day is compared here; keeping to one snapshot a day is left to the repository.
    analytics.recordCollectionValuationSnapshot(openSnapshot(dashboard), true);
}

} // namespace tessavane

#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"
#include "models/pricing/collection_valuation_snapshot.h"

namespace tessavane {

class AnalyticsDashboardRepository;
class PricingRepository;
class SettingsRepository;

// Records the collection's value when the analytics page has been loaded without a filter. Made per load over the
// repositories; recording uses only the analytics one.
struct AnalyticsDashboardService {
    AnalyticsDashboardRepository& analytics;
    SettingsRepository& settings;
    PricingRepository& pricing;

    // The source of the snapshots the analytics page takes.
    static constexpr const char* openSnapshotSource = "analytics_open";

    // The stored record of a dashboard: its value, currency and counts at its assembly time.
    static CollectionValuationSnapshot openSnapshot(const AnalyticsDashboardSnapshot& dashboard);
    // Stores the dashboard's record unless a snapshot of the same UTC day is stored already, or the dashboard was
    // filtered (the value history is the whole collection's); the store's error passes.
    void recordOpenSnapshot(const AnalyticsDashboardSnapshot& dashboard) const;
};

} // namespace tessavane

/*
 * Estimates how far a catalog update has come from its counters. A known set total outranks a
 * series total, and the stage alone decides only when neither gives a measure.
 */
#include "models/catalog_transfer/sync_progress.h"

#include <algorithm>

namespace tessavane {
namespace {

// Each start and share add up to the end of their phase: 0.12 + 0.88 = 1 and 0.02 + 0.08 = 0.1.
constexpr double setPhaseStart = 0.12;
constexpr double setPhaseShare = 0.88;
constexpr double seriesPhaseStart = 0.02;
constexpr double seriesPhaseShare = 0.08;
constexpr double seriesPhaseEnd = 0.1;

// Needs a set total of at least 1, which overallFraction checks first. With 5 of 20 sets done the
// result is 0.34; 50 of 100 cards in the next set add half of 0.044, giving 0.362.
double setPhaseFraction(SyncStage stage, const CatalogBootstrapCounters& counters)
{
    const auto setsTotal = static_cast<double>(*counters.setsTotal);
    const auto setsCompleted = static_cast<double>(counters.setsCompleted);
    double fraction = std::min(setsCompleted / setsTotal, 1.0) * setPhaseShare + setPhaseStart;
    const bool writesCards = stage == SyncStage::cards || stage == SyncStage::hydrate;
    if (writesCards && counters.cardsInSetTotal && *counters.cardsInSetTotal >= 1) {
        // The current set's share fills by its card count.
        const double cardShare = std::min(
            static_cast<double>(counters.cardsInSetProcessed) / static_cast<double>(*counters.cardsInSetTotal), 1.0);
        fraction = setsCompleted * setPhaseShare / setsTotal + setPhaseStart + (setPhaseShare / setsTotal) * cardShare;
    }
    // The card branch can pass 1 when all sets are counted as done and a card share is still
    // added.
    return std::min(fraction, 1.0);
}

} // namespace

std::optional<double> SyncProgress::overallFraction() const
{
    if (status == SyncStatus::completed) {
        return 1.0;
    }
    if (catalog.setsTotal && *catalog.setsTotal >= 1) {
        return setPhaseFraction(stage, catalog);
    }
    if (catalog.seriesTotal && *catalog.seriesTotal >= 1) {
        return std::min(static_cast<double>(catalog.seriesCompleted) * seriesPhaseShare /
                                static_cast<double>(*catalog.seriesTotal) +
                            seriesPhaseStart,
                        seriesPhaseEnd);
    }
    if (stage == SyncStage::sets && !catalog.setsTotal) {
        return seriesPhaseEnd;
    }
    if (stage == SyncStage::series && !catalog.seriesTotal) {
        return seriesPhaseStart;
    }
    return std::nullopt;
}

} // namespace tessavane

#pragma once

#include <string>

namespace tessavane {

class AnalyticsSQLFilter;

// The statements of the valuation reads, shared by the valuation stores and what measures them.
namespace AnalyticsValuationSQL {
// The 25 columns of one analytics row.
const std::string& rowColumns();
// The rows of a filter's FROM and WHERE texts in page order, without a limit.
std::string orderedRows(const AnalyticsSQLFilter& filter);
// The same copies with only what their usable prices need, by card.
std::string priceRows(const AnalyticsSQLFilter& filter);
// The rows of priceRows without a filter, every copy of one card after another.
const std::string& everyCopyPriceRows();
// The newest observation per card, variant and marketplace of the cards of one JSON list parameter.
const std::string& newestSnapshotsOfCards();
// The same observations with only the columns a valuation reads, as the valuation bundle reads them.
const std::string& newestValuationObservationsOfCards();
// Both from the kept newest rows, for when those describe the observations (PricingStore::newestObservationsUsable);
// the valuation's list names each card once.
const std::string& keptSnapshotsOfCards();
const std::string& keptValuationObservationsOfCards();
} // namespace AnalyticsValuationSQL

} // namespace tessavane

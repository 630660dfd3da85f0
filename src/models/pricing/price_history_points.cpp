/*
 * Prepares a card's stored snapshots for a chart: one function finds the marketplaces to offer,
 * the other makes the points for the one selected. Neither sorts, so the order of the input is the
 * order of the output.
 */
#include "models/pricing/price_history_points.h"

#include <algorithm>
#include <set>

namespace tessavane::PriceHistoryPoints {

std::vector<Marketplace> offeredMarketplaces(const std::vector<Marketplace>& known,
                                             const std::vector<PriceSnapshot>& history)
{
    // Collapses repeated marketplaces to one entry each. A marketplace in the history but not in
    // `known` is not offered.
    std::set<std::string> present;
    for (const auto& snapshot : history) {
        present.insert(snapshot.marketplaceID.rawValue());
    }
    std::vector<Marketplace> offered;
    std::copy_if(known.begin(), known.end(), std::back_inserter(offered),
                 [&](const Marketplace& marketplace) { return present.contains(marketplace.id.rawValue()); });
    return offered;
}

std::vector<PriceHistoryPoint> points(const std::vector<PriceSnapshot>& history,
                                      const std::optional<MarketplaceID>& selected)
{
    // Points into `history` to avoid copying whole snapshots; the pointers are used only within
    // this call.
    std::vector<const PriceSnapshot*> chosen;
    std::set<std::string> currencies;
    for (const auto& snapshot : history) {
        if (!selected || snapshot.marketplaceID == *selected) {
            chosen.push_back(&snapshot);
            // Collected before the amounts are looked at, so a snapshot without a usable price
            // still counts: a single EUR one among USD ones leaves the chart empty.
            currencies.insert(snapshot.currency);
        }
    }
    std::vector<PriceHistoryPoint> result;
    if (currencies.size() > 1) {
        return result;
    }
    for (const PriceSnapshot* snapshot : chosen) {
        // The first amount present wins and the break keeps it to one point: with no market, a
        // trend of 4 and a mid of 5 give 4. A present zero is also taken.
        for (const auto* amount : {&snapshot->market, &snapshot->trend, &snapshot->mid, &snapshot->average}) {
            if (*amount) {
                result.push_back({snapshot->retrievedAt, **amount, snapshot->marketplaceName});
                break;
            }
        }
    }
    return result;
}

} // namespace tessavane::PriceHistoryPoints

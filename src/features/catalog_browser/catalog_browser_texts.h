#pragma once

#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The texts the browser's tiles, rows and headers show for catalog records.
namespace CatalogBrowserTexts {

// The year of the series' published date (its start, else its earliest set among `sets`), or an em dash.
std::string seriesYear(const Series& series, const std::vector<ExpansionSet>& sets);
// The year of the release date, or "catalog.unknown_release" when the set has none.
std::string setYear(const ExpansionSet& set);
// "%lld Sets".
std::string setCount(std::int64_t count);
// "Set · #12 · Rare": the set name always, then the number and the rarity when present, joined by " · ".
std::string cardSubtitle(const CatalogCardSummary& card);
// The year of the card's set among `sets`; none when the set is not there or has no release date.
std::optional<std::string> cardYear(const CatalogCardSummary& card, const std::vector<ExpansionSet>& sets);
// What accessibility reads for a series row: name, set count and card count.
std::string seriesRowAccessibility(const Series& series);

} // namespace CatalogBrowserTexts

} // namespace tessavane

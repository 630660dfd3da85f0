#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_browser_request.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the catalog browser shows: scope, filters, folded text matching and sorts over the loaded series and sets
// and one page of card results. Pure functions; they read only the current locale (name order) and time zone
// (release years). Cheap enough to run on the UI thread after every control change.
namespace CatalogBrowserEngine {

// The answer of a date comparison that puts missing dates last.
enum class DateOrder {
    lhsFirst,
    rhsFirst,
    undecided,
};

// The visible series and sets, sorted, and the matching cards (none without a query).
CatalogBrowserSnapshot snapshot(const std::vector<Series>& series, const std::vector<ExpansionSet>& sets,
                                const std::vector<CatalogCardSummary>& cards, const CatalogBrowserRequest& request);

// The series' start date, else the earliest release date of its sets among `sets`.
std::optional<Timestamp> publishedDate(const Series& series, const std::vector<ExpansionSet>& sets);

// The release years of the dated sets, each once, newest first.
std::vector<int> availableYears(const std::vector<ExpansionSet>& sets);

// The Gregorian year of the instant in the current time zone.
int releaseYear(Timestamp date);

// True for an empty query; otherwise name, collector number, set name or series name contains it, folded.
bool matches(const CatalogCardSummary& card, std::string_view query);

// Folded containment: a present, non-empty field matches a query that folds to nothing, or contains the folded
// query. An absent or empty field never matches.
bool contains(const std::optional<std::string>& field, std::string_view query);

// Whether the set's own texts match the query: name, provider name (else the name), printed name, set code,
// abbreviation, series name or release year, each by folded containment.
bool setTextMatches(const ExpansionSet& set, std::string_view query);
// Whether the series' name or abbreviation matches the query by folded containment.
bool seriesTextMatches(const Series& series, std::string_view query);

// Both dates and different: the earlier (ascending) or later (descending) first. One date: that one first.
DateOrder compareDatesMissingLast(const std::optional<Timestamp>& lhs, const std::optional<Timestamp>& rhs,
                                  bool ascending);

// Sorted by the key, then name ascending, then identifier ascending, whatever the direction. The series' dates come
// from `sets`.
std::vector<Series> sorted(std::vector<Series> series, const std::vector<ExpansionSet>& sets, CatalogSeriesSort sort,
                           bool ascending);
std::vector<ExpansionSet> sorted(std::vector<ExpansionSet> sets, CatalogSetSort sort, bool ascending);

} // namespace CatalogBrowserEngine

} // namespace tessavane

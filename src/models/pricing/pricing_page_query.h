#pragma once

#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/missing_catalog_price_row.h"
#include "models/pricing/pricing_page_filters.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The pricing page's pure operations on its rows. Every one is a function of its arguments, safe on any thread.
namespace PricingPageQuery {

// The rows that hold the search (title, set, series, collector number or variant, ignoring case and accents; a blank
// search keeps every row) and pass the filters: names by exact text, an absent variant counting as the empty text;
// the status `priced` keeps rows with a market price, `missing` rows without, `failed` and `unavailable` none. The
// input's order is kept.
std::vector<CollectionPricingLedgerRow> matchingLedger(const std::vector<CollectionPricingLedgerRow>& rows,
                                                       std::string_view search, const PricingPageFilters& filters);

// Whether one row passes the filters (not the search).
bool passesFilters(const CollectionPricingLedgerRow& row, const PricingPageFilters& filters);

// The distinct non-empty texts, ordered as the user's locale sorts them, letter case ignored.
std::vector<std::string> uniqueSorted(std::vector<std::string> texts);

// The names the filter menus offer: those of the missing-price rows on the missing tab, else those of the ledger
// rows (a row without a variant offers no variant name).
std::vector<std::string> setNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                  const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab);
std::vector<std::string> seriesNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                     const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab);
std::vector<std::string> variantNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                      const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab);

// The amount in the currency with two fraction digits in the user's locale; none for no amount.
std::optional<std::string> moneyText(const std::optional<Decimal>& amount, std::string_view currency);

} // namespace PricingPageQuery

} // namespace tessavane

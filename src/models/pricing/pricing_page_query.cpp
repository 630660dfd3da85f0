/*
 * Narrows the pricing page's rows and gathers the names its filter menus offer. The row filter
 * first applies the text search, then drops the rows that passesFilters rejects. The three name
 * functions share one helper, which reads a single field from either the ledger or the
 * missing-price rows and hands the texts to uniqueSorted. Nothing is kept between calls.
 */
#include "models/pricing/pricing_page_query.h"

#include "foundation/money/money_formatter.h"
#include "foundation/text/localized_comparison.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tessavane::PricingPageQuery {
namespace {

// Takes one field reader per row type because the two row types are unrelated; the callers'
// lambdas capture nothing, so they convert to plain function pointers. Only the reader of the
// chosen tab is called.
std::vector<std::string> pricingPageNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                          const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab,
                                          std::string (*ledgerField)(const CollectionPricingLedgerRow&),
                                          std::string (*missingField)(const MissingCatalogPriceRow&))
{
    std::vector<std::string> names;
    if (tab == PricingPageTab::missing) {
        names.reserve(missing.size());
        for (const auto& row : missing) {
            names.push_back(missingField(row));
        }
    } else {
        // The priced and all tabs both read every ledger row, so the menu may offer a name that
        // only unpriced rows carry.
        names.reserve(ledger.size());
        for (const auto& row : ledger) {
            names.push_back(ledgerField(row));
        }
    }
    return uniqueSorted(std::move(names));
}

} // namespace

// The name checks run before the status and each can only reject, so a row must pass all the
// filters that are set.
bool passesFilters(const CollectionPricingLedgerRow& row, const PricingPageFilters& filters)
{
    if (filters.setName && *filters.setName != row.setName) {
        return false;
    }
    if (filters.seriesName && *filters.seriesName != row.seriesName) {
        return false;
    }
    // An absent variant is compared as empty text: a filter of "" keeps rows without a variant,
    // while a filter of "holo" rejects them. An unset filter skips the check altogether.
    if (filters.variantName && *filters.variantName != row.variantName.value_or("")) {
        return false;
    }
    switch (filters.status) {
    case PricingStatusFilter::all:
        return true;
    case PricingStatusFilter::priced:
        return row.isPriced();
    case PricingStatusFilter::missing:
        return !row.isPriced();
    // These two states describe catalog targets, which a ledger row does not carry, so no row can
    // match.
    case PricingStatusFilter::failed:
    case PricingStatusFilter::unavailable:
        return false;
    }
    return false;
}

std::vector<CollectionPricingLedgerRow> matchingLedger(const std::vector<CollectionPricingLedgerRow>& rows,
                                                       std::string_view search, const PricingPageFilters& filters)
{
    // passesFilters would reject every row under these two states, so the search is skipped; the
    // result is the same.
    if (filters.status == PricingStatusFilter::failed || filters.status == PricingStatusFilter::unavailable) {
        return {};
    }
    auto found = CollectionPricingLedgerBuilder::matching(rows, search);
    // Erases in place and keeps the remaining rows in their order.
    std::erase_if(found, [&](const CollectionPricingLedgerRow& row) { return !passesFilters(row, filters); });
    return found;
}

std::vector<std::string> uniqueSorted(std::vector<std::string> texts)
{
    // The set drops exact duplicates only: "Holo" and "holo" both stay, since the name filters
    // compare exact text and each spelling selects different rows.
    std::set<std::string> distinct;
    for (auto& text : texts) {
        if (!text.empty()) {
            distinct.insert(std::move(text));
        }
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(distinct.size());
    for (const auto& text : distinct) {
        // The sort key is made once per text rather than in every comparison of the sort.
        keyed.emplace_back(Text::localizedCaseInsensitiveSortKey(text), text);
    }
    // Texts with equal keys, such as those differing only in letter case, keep the set's byte
    // order, so the result does not depend on the order of the input.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& lhs, const auto& rhs) { return lhs.first < rhs.first; });
    std::vector<std::string> result;
    result.reserve(keyed.size());
    for (auto& entry : keyed) {
        result.push_back(std::move(entry.second));
    }
    return result;
}

std::vector<std::string> setNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                  const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab)
{
    return pricingPageNames(
        ledger, missing, tab, [](const CollectionPricingLedgerRow& row) { return row.setName; },
        [](const MissingCatalogPriceRow& row) { return row.setName; });
}

std::vector<std::string> seriesNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                     const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab)
{
    return pricingPageNames(
        ledger, missing, tab, [](const CollectionPricingLedgerRow& row) { return row.seriesName; },
        [](const MissingCatalogPriceRow& row) { return row.seriesName; });
}

std::vector<std::string> variantNames(const std::vector<CollectionPricingLedgerRow>& ledger,
                                      const std::vector<MissingCatalogPriceRow>& missing, PricingPageTab tab)
{
    // A ledger row without a variant yields empty text here, which uniqueSorted then drops.
    return pricingPageNames(
        ledger, missing, tab, [](const CollectionPricingLedgerRow& row) { return row.variantName.value_or(""); },
        [](const MissingCatalogPriceRow& row) { return row.variantName; });
}

std::optional<std::string> moneyText(const std::optional<Decimal>& amount, std::string_view currency)
{
    return MoneyFormatter::display(amount, currency);
}

} // namespace tessavane::PricingPageQuery

/*
 * Searches, filters and sorts ledger rows, answering with positions instead of copied rows. The
 * constructor folds the search text and builds the sort keys once per row, so a new search or
 * order does not repeat that work. Rows and keys are parallel: the same position in both belongs
 * to the same row, and a change to one has to be made in the other.
 */
#include "models/pricing/pricing_ledger_index.h"

#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "models/pricing/pricing_page_query.h"

#include <algorithm>

namespace tessavane {
namespace {

// Stands between the joined fields so that the end of one and the start of the next do not run
// together: title "Mew" and set "Two" do not become "MewTwo".
constexpr char fieldSeparator = '\x1f';

std::string ledgerHaystack(const CollectionPricingLedgerRow& row)
{
    std::string joined = row.title;
    for (const std::string* field : {&row.setName, &row.seriesName}) {
        joined += fieldSeparator;
        joined += *field;
    }
    for (const auto* field : {&row.collectorNumber, &row.variantName}) {
        if (*field) {
            joined += fieldSeparator;
            joined += **field;
        }
    }
    // The search text is folded the same way in matching(); the plain substring search there
    // relies on both sides having had the same treatment.
    return Text::fold(joined);
}

// Needs only operator<. Values of which neither is less count as equal and give 0, which lets the
// next sort field decide.
template <typename Value> int threeWay(const Value& lhs, const Value& rhs)
{
    if (lhs < rhs) {
        return -1;
    }
    return rhs < lhs ? 1 : 0;
}

} // namespace

PricingLedgerIndex::PricingLedgerIndex(std::vector<CollectionPricingLedgerRow> rows)
    : m_rows(std::move(rows))
{
    m_keys.reserve(m_rows.size());
    // Reads m_rows, because `rows` has already been moved from.
    for (const auto& row : m_rows) {
        m_keys.push_back({ledgerHaystack(row), Text::localizedCaseInsensitiveSortKey(row.title),
                          Text::localizedCaseInsensitiveSortKey(row.setName),
                          Text::localizedCaseInsensitiveSortKey(row.seriesName)});
    }
}

// Does not check the positions: both must be below the number of rows, as those collected by
// matching() are.
int PricingLedgerIndex::compare(std::size_t lhs, std::size_t rhs, const PricingLedgerSortDescriptor& descriptor) const
{
    const auto& left = m_rows[lhs];
    const auto& right = m_rows[rhs];
    int result = 0;
    switch (descriptor.field) {
    case PricingLedgerSortField::title:
        result = threeWay(m_keys[lhs].title, m_keys[rhs].title);
        break;
    case PricingLedgerSortField::setName:
        result = threeWay(m_keys[lhs].setName, m_keys[rhs].setName);
        break;
    case PricingLedgerSortField::seriesName:
        result = threeWay(m_keys[lhs].seriesName, m_keys[rhs].seriesName);
        break;
    case PricingLedgerSortField::quantity:
        result = threeWay(left.quantity, right.quantity);
        break;
    case PricingLedgerSortField::marketPrice:
        result = threeWay(left.sortableMarketPrice(), right.sortableMarketPrice());
        break;
    case PricingLedgerSortField::totalValue:
        result = threeWay(left.sortableTotalValue(), right.sortableTotalValue());
        break;
    }
    // Negating reverses the whole order of the field and leaves a tie at 0, so whatever comes last
    // ascending comes first descending.
    return descriptor.ascending ? result : -result;
}

std::vector<std::size_t> PricingLedgerIndex::matching(std::size_t count, std::string_view search,
                                                      const PricingPageFilters& filters,
                                                      const std::vector<PricingLedgerSortDescriptor>& order) const
{
    std::vector<std::size_t> result;
    // These two statuses give an empty result whatever the search or the other filters say.
    if (filters.status == PricingStatusFilter::failed || filters.status == PricingStatusFilter::unavailable) {
        return result;
    }
    const std::string trimmed = Text::trimmed(search);
    // A search of nothing but blanks counts as no search and lets every row through to the
    // filters.
    const std::string folded = trimmed.empty() ? std::string() : Text::fold(trimmed);
    // Limits how many rows are examined, not how many are returned: with a count of 50 and 8
    // matches among the first 50 rows, the result has 8, and later rows are not tried.
    count = std::min(count, m_rows.size());
    result.reserve(count);
    for (std::size_t position = 0; position < count; ++position) {
        if (!folded.empty() && m_keys[position].haystack.find(folded) == std::string::npos) {
            continue;
        }
        if (PricingPageQuery::passesFilters(m_rows[position], filters)) {
            result.push_back(position);
        }
    }
    if (!order.empty()) {
        // Positions were collected in ascending order and the sort is stable, so rows equal in
        // every field keep the order they were given in. A later descriptor matters only when all
        // earlier ones tie.
        std::stable_sort(result.begin(), result.end(), [&](std::size_t lhs, std::size_t rhs) {
            for (const auto& descriptor : order) {
                if (const int compared = compare(lhs, rhs, descriptor); compared != 0) {
                    return compared < 0;
                }
            }
            // Equal rows must compare as not less; the sort requires a strict ordering.
            return false;
        });
    }
    return result;
}

} // namespace tessavane

#pragma once

#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/pricing_page_filters.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The columns the pricing ledger sorts by.
enum class PricingLedgerSortField {
    title,
    setName,
    seriesName,
    quantity,
    marketPrice,
    totalValue,
};

// One entry of the ledger's sort order.
struct PricingLedgerSortDescriptor {
    PricingLedgerSortField field = PricingLedgerSortField::title;
    bool ascending = true;

    friend bool operator==(const PricingLedgerSortDescriptor&, const PricingLedgerSortDescriptor&) = default;
};

// The ledger's rows with their folded search texts and sort keys, made once per ledger, so that a keystroke filters
// and orders thousands of rows without folding or collating any name again. Texts sort as the user's locale orders
// them, letter case ignored; amounts absent after every present one (before them when descending).
class PricingLedgerIndex {
public:
    PricingLedgerIndex() = default;
    explicit PricingLedgerIndex(std::vector<CollectionPricingLedgerRow> rows);

    const std::vector<CollectionPricingLedgerRow>& rows() const { return m_rows; }

    // The positions, among the first `count` rows, of those that hold the search and pass the filters (as
    // PricingPageQuery::matchingLedger decides), ordered by the descriptors: each breaks the ties of those before it,
    // and rows equal under all of them keep their order.
    std::vector<std::size_t> matching(std::size_t count, std::string_view search, const PricingPageFilters& filters,
                                      const std::vector<PricingLedgerSortDescriptor>& order) const;

private:
    struct Keys {
        // The folded searchable fields, joined by a separator no search holds.
        std::string haystack;
        std::string title;
        std::string setName;
        std::string seriesName;
    };

    int compare(std::size_t lhs, std::size_t rhs, const PricingLedgerSortDescriptor& descriptor) const;

    std::vector<CollectionPricingLedgerRow> m_rows;
    std::vector<Keys> m_keys;
};

} // namespace tessavane

/*
 * Turns a sort choice into fixed ORDER BY text for a query that exposes the alias eligible. The
 * descending choices reverse only their leading column; the later ones stay ascending, so cards
 * with equal titles are still listed by set from A to Z.
 */
#include "data/stores/pricing/catalog_missing_price_sort_sql.h"

namespace tessavane {

std::string_view sqlOrder(CatalogMissingPriceSort sort)
{
    switch (sort) {
    case CatalogMissingPriceSort::titleAscending:
        return "eligible.card_name COLLATE NOCASE ASC, eligible.set_name COLLATE NOCASE ASC, "
               "eligible.variant_name COLLATE NOCASE ASC, eligible.card_id ASC, eligible.variant_id ASC";
    case CatalogMissingPriceSort::titleDescending:
        return "eligible.card_name COLLATE NOCASE DESC, eligible.set_name COLLATE NOCASE ASC, "
               "eligible.variant_name COLLATE NOCASE ASC, eligible.card_id ASC, eligible.variant_id ASC";
    case CatalogMissingPriceSort::setAscending:
        return "eligible.set_name COLLATE NOCASE ASC, eligible.card_name COLLATE NOCASE ASC, "
               "eligible.variant_name COLLATE NOCASE ASC, eligible.card_id ASC, eligible.variant_id ASC";
    case CatalogMissingPriceSort::setDescending:
        return "eligible.set_name COLLATE NOCASE DESC, eligible.card_name COLLATE NOCASE ASC, "
               "eligible.variant_name COLLATE NOCASE ASC, eligible.card_id ASC, eligible.variant_id ASC";
    }
    // Reached only by a value outside the four enumerators; it still gives a valid, stable order.
    return "eligible.card_id ASC, eligible.variant_id ASC";
}

} // namespace tessavane

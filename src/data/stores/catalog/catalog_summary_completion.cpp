/*
 * Maps type rows and works out a summary's leading type code from the best source available: its
 * types, then the code it already has, then the name of an energy card.
 */
#include "data/stores/catalog/catalog_summary_completion.h"

#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/tcg_type_normalization.h"

namespace tessavane::CatalogSummaryCompletion {

TCGType mapTCGType(const SQLiteStatement& row, int first)
{
    // Relies on the order of tcgTypeColumns: with `first` at 1, the name is read from column 4.
    return TCGType{
        .id = TCGTypeID(row.string(first)),
        .provider = row.text(first + 1),
        .providerTypeID = row.text(first + 2),
        .name = row.string(first + 3),
        .code = row.text(first + 4),
        .sortOrder = row.int64(first + 5),
    };
}

std::optional<std::string> resolvedPrimaryTypeCode(const CatalogCardSummary& summary)
{
    const auto classifications = TCGTypeNormalization::classificationsFrom(summary.tcgTypes);
    if (!classifications.empty()) {
        return std::string(toString(classifications.front()));
    }
    // The existing code is kept only if it parses as a known classification, and is then returned
    // unchanged.
    if (summary.primaryTypeCode && pokemonTypeClassificationFromString(*summary.primaryTypeCode)) {
        return summary.primaryTypeCode;
    }
    // Limited to the energy family, so a type word in another card's name is not taken for its
    // type.
    if (CardFamilyResolver::effectiveFamily(summary.supertype, summary.name) == CardFamily::energy) {
        if (const auto named = EnergyTypeResolver::typeFromEnergyCardName(summary.name)) {
            return std::string(toString(*named));
        }
    }
    return std::nullopt;
}

} // namespace tessavane::CatalogSummaryCompletion

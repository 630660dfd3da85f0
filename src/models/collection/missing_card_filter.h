#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/missing_card_scope.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Order of a set's missing-cards list. The two value sorts fix their own direction. Stored as the case name.
enum class MissingCardSort {
    collectorNumber,
    name,
    rarity,
    estimatedValueAscending,
    estimatedValueDescending,
};

inline constexpr MissingCardSort allMissingCardSorts[] = {
    MissingCardSort::collectorNumber, MissingCardSort::name, MissingCardSort::rarity,
    MissingCardSort::estimatedValueAscending, MissingCardSort::estimatedValueDescending};

std::string_view toString(MissingCardSort value);
// Whether the filter's direction applies to the sort.
bool usesDirection(MissingCardSort sort);

// Which cards of a set the missing-cards list reads, and in what order. The flags combine with AND, so core-only
// with secret-only lists nothing.
struct MissingCardFilter {
    MissingCardScope scope = MissingCardScope::missing;
    std::optional<RarityID> rarityID;
    std::optional<TCGTypeID> tcgTypeID;
    std::optional<PokemonID> pokemonID;
    // A provider variant key the card must have a print of.
    std::optional<std::string> variantKey;
    bool coreOnly = false;
    bool secretOnly = false;
    // Cards still lacking a print the set's master-set profile includes.
    bool masterOnly = false;
    // Exact, case-sensitive; empty text adds nothing.
    std::optional<std::string> collectorNumber;
    MissingCardSort sort = MissingCardSort::collectorNumber;
    bool ascending = true;

    friend bool operator==(const MissingCardFilter&, const MissingCardFilter&) = default;
};

} // namespace tessavane

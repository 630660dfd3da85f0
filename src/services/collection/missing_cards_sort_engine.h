#pragma once

#include "models/collection/missing_card_filter.h"
#include "models/collection/missing_card_record.h"

#include <compare>
#include <vector>

namespace tessavane {

// The in-memory order of a set's missing-cards list. Pure functions over values.
namespace MissingCardsSortEngine {

// Stable. The value sorts ignore `ascending` and put unpriced cards last; a card without a rarity goes last under
// the rarity sort in both directions. Ties fall back to the collector-number key, then the card id, ascending.
std::vector<MissingCardRecord> sort(std::vector<MissingCardRecord> records, MissingCardSort sort, bool ascending);

// By the sort's own key alone: collector-number key, name (case ignored, user's locale), rarity, or price.
std::weak_ordering compare(const MissingCardRecord& lhs, const MissingCardRecord& rhs, MissingCardSort sort);

} // namespace MissingCardsSortEngine

} // namespace tessavane

#pragma once

#include "foundation/decimal/decimal.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane {

struct CollectionItem;

namespace collection_limits {

// The largest amount a REAL money column gives back exactly to the cent: a double keeps every decimal of at most
// 15 significant digits, so 13 integer digits and 2 fraction digits.
Decimal maximumMoney();

// Throws AppError::validation with the insert and update message when the quantity is outside the add form's range.
void requireStorableQuantity(std::int64_t quantity);
// `current + by` when it stays in the add form's range; otherwise AppError::validation with the increment message,
// even when the sum would not fit in 64 bits.
std::int64_t incrementedQuantity(std::int64_t current, std::int64_t by);
// Throws AppError::validation("<label> must be between 0 and <maximum>") for a negative or too large amount.
void requireStorableMoney(const std::optional<Decimal>& amount, std::string_view label);
// The quantity and the purchase and asking prices of a copy about to be written.
void requireStorableItem(const CollectionItem& item);

} // namespace collection_limits
} // namespace tessavane

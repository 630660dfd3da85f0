/*
 * Checks quantities and money amounts before they reach the copies' table and throws a validation
 * error with a message for the user. The insert batch calls the whole-item check before writing
 * and the increment check before changing a held quantity.
 */
#include "data/stores/collection/collection_item_limits.h"

#include "foundation/errors/app_error.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_draft.h"

#include <string>

namespace tessavane::collection_limits {

namespace {

// Taken from the draft, so the form and the store share one range.
constexpr auto minimumQuantity = CollectionItemDraft::minimumQuantity;
constexpr auto maximumQuantity = CollectionItemDraft::maximumQuantity;

} // namespace

Decimal maximumMoney()
{
    // Parsed once, on the first call; the result is dereferenced unchecked because the text is a
    // fixed literal.
    static const Decimal maximum = *Decimal::fromString("9999999999999.99");
    return maximum;
}

void requireStorableQuantity(std::int64_t quantity)
{
    if (quantity < minimumQuantity) {
        throw AppError::validation("Quantity must be greater than zero");
    }
    if (quantity > maximumQuantity) {
        throw AppError::validation("Quantity must be at most " + std::to_string(maximumQuantity));
    }
}

std::int64_t incrementedQuantity(std::int64_t current, std::int64_t by)
{
    std::int64_t updated = 0;
    // After an overflow `updated` holds a wrapped number that says nothing about the direction, so
    // the sign of `by` picks the message: 5 plus the largest 64-bit integer wraps to a negative
    // number, yet is reported as too large.
    const bool overflowed = __builtin_add_overflow(current, by, &updated);
    if ((overflowed && by < 0) || (!overflowed && updated < minimumQuantity)) {
        throw AppError::validation("Quantity must remain at least 1");
    }
    if (overflowed || updated > maximumQuantity) {
        throw AppError::validation("Quantity must remain at most " + std::to_string(maximumQuantity));
    }
    return updated;
}

void requireStorableMoney(const std::optional<Decimal>& amount, std::string_view label)
{
    if (!amount) {
        return;
    }
    // Both ends are allowed: zero and the maximum itself pass.
    if (amount->isNegative() || *amount > maximumMoney()) {
        throw AppError::validation(std::string(label) + " must be between 0 and " + maximumMoney().description());
    }
}

void requireStorableItem(const CollectionItem& item)
{
    requireStorableQuantity(item.quantity);
    requireStorableMoney(item.purchasePrice, "Purchase price");
    requireStorableMoney(item.askingPrice, "Asking price");
}

} // namespace tessavane::collection_limits

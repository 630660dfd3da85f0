/*
 * Decides which quantities and amounts a copy may be stored with. The isStorable functions answer
 * yes or no, and the require functions throw a validation error at the first value out of range.
 */
#include "models/collection/collection_item_limits.h"

#include "foundation/errors/app_error.h"
#include "foundation/text/text_folding.h"

#include <string>

namespace tessavane::collection_limits {

Decimal maximumMoney()
{
    // Parsed once, on first use. The optional is dereferenced unchecked, so the literal must stay
    // readable by Decimal::fromString.
    static const Decimal maximum = *Decimal::fromString("9999999999999.99");
    return maximum;
}

bool isStorableQuantity(std::int64_t quantity)
{
    return quantity >= minimumQuantity && quantity <= maximumQuantity;
}

bool isStorableMoney(const Decimal& amount)
{
    return !amount.isNegative() && amount <= maximumMoney();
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
    const bool overflowed = __builtin_add_overflow(current, by, &updated);
    // After an overflow the stored sum has wrapped and means nothing, so the sign of `by` tells
    // the direction: only a negative step can overflow downwards. Without overflow, 5 and -5 give
    // 0 and are refused here, while 9998 and 5 give 10003 and are refused below.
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
    if (amount && !isStorableMoney(*amount)) {
        throw AppError::validation(std::string(label) + " must be between 0 and " + maximumMoney().description());
    }
}

void requireStorableItem(const CollectionItem& item)
{
    requireStorableQuantity(item.quantity);
    // An amount added to storedMoney is checked here without further changes.
    for (const auto& money : storedMoney) {
        requireStorableMoney(item.*money.member, money.label);
    }
}

bool lacksGradeDetails(const CollectionItem& item)
{
    return item.isGraded && (!item.gradingCompanyID || !item.grade || Text::isBlank(*item.grade));
}

} // namespace tessavane::collection_limits

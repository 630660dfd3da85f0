#pragma once

#include "foundation/decimal/decimal.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_draft.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane::collection_limits {

// The quantities one copy holds: the add and edit forms' range, which every write keeps.
inline constexpr std::int64_t minimumQuantity = CollectionItemDraft::minimumQuantity;
inline constexpr std::int64_t maximumQuantity = CollectionItemDraft::maximumQuantity;

// The largest amount a REAL money column gives back exactly to the cent: a double keeps every decimal of at most
// 15 significant digits, so 13 integer digits and 2 fraction digits.
Decimal maximumMoney();

// A copy's amounts held in REAL columns, by the key a sync record carries them under and the name a refusal gives
// them. The manual value is kept exactly as text and has no bound.
struct StoredMoney {
    std::string_view field;
    std::string_view label;
    std::optional<Decimal> CollectionItem::*member;
};
inline constexpr std::array<StoredMoney, 2> storedMoney{{
    {"purchasePrice", "Purchase price", &CollectionItem::purchasePrice},
    {"askingPrice", "Asking price", &CollectionItem::askingPrice},
}};

bool isStorableQuantity(std::int64_t quantity);
// From 0 to maximumMoney().
bool isStorableMoney(const Decimal& amount);

// Throws AppError::validation with the insert and update message when the quantity is outside the add form's range.
void requireStorableQuantity(std::int64_t quantity);
// `current + by` when it stays in the add form's range; otherwise AppError::validation with the increment message,
// even when the sum would not fit in 64 bits.
std::int64_t incrementedQuantity(std::int64_t current, std::int64_t by);
// Throws AppError::validation("<label> must be between 0 and <maximum>") for a negative or too large amount.
void requireStorableMoney(const std::optional<Decimal>& amount, std::string_view label);
// The quantity and the amounts of storedMoney of a copy about to be written.
void requireStorableItem(const CollectionItem& item);
// A graded copy without its grading company, or whose grade is empty or only blanks: none that could be stored.
bool lacksGradeDetails(const CollectionItem& item);

} // namespace tessavane::collection_limits

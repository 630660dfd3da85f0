/*
 * Maps raw card conditions to their stored texts and back through a single table. Reading comes in
 * two forms that differ only in how they treat a text outside the table: one returns an empty
 * optional, the other throws.
 */
#include "models/condition/raw_card_condition.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

// The texts are snake_case while the cases are camelCase, so "nearMint" is not a valid stored text
// but "near_mint" is. The label supplies the word "condition" in the decoding error.
constexpr auto storedTexts =
    enumNames<RawCardCondition>({.what = "condition"}, {
                                                           {RawCardCondition::mint, "mint"},
                                                           {RawCardCondition::nearMint, "near_mint"},
                                                           {RawCardCondition::lightlyPlayed, "lightly_played"},
                                                           {RawCardCondition::moderatelyPlayed, "moderately_played"},
                                                           {RawCardCondition::heavilyPlayed, "heavily_played"},
                                                           {RawCardCondition::damaged, "damaged"},
                                                       });

} // namespace

std::string_view toString(RawCardCondition value)
{
    return storedTexts.toString(value);
}

std::optional<RawCardCondition> rawCardConditionFromString(std::string_view text)
{
    return storedTexts.fromString(text);
}

RawCardCondition decodeRawCardCondition(std::string_view text)
{
    return storedTexts.decodeText(text);
}

} // namespace tessavane

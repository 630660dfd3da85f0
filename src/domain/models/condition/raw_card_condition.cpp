/*
 * Converts a card condition to its stored text and back by scanning one small table in both
 * directions, so a text written by one function is read back by the other as the same condition.
 */
#include "domain/models/condition/raw_card_condition.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

constexpr std::array<std::pair<RawCardCondition, std::string_view>, 6> storedTexts{{
    {RawCardCondition::mint, "mint"},
    {RawCardCondition::nearMint, "near_mint"},
    {RawCardCondition::lightlyPlayed, "lightly_played"},
    {RawCardCondition::moderatelyPlayed, "moderately_played"},
    {RawCardCondition::heavilyPlayed, "heavily_played"},
    {RawCardCondition::damaged, "damaged"},
}};

} // namespace

std::string_view toString(RawCardCondition value)
{
    for (const auto& [condition, text] : storedTexts) {
        if (condition == value) {
            return text;
        }
    }
    // Reached only by a value outside the table, such as a cast integer; the caller gets an empty
    // view, not an error.
    return {};
}

std::optional<RawCardCondition> rawCardConditionFromString(std::string_view text)
{
    for (const auto& [condition, stored] : storedTexts) {
        // The whole text must match, so "nearMint", the enumerator's own spelling, gives none.
        if (stored == text) {
            return condition;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

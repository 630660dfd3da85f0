#include "models/portability/import_condition_reader.h"

#include "foundation/text/text_folding.h"
#include "models/condition/raw_card_condition.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessavane::ImportConditionReader {
namespace {

// Lower case with no blanks, hyphens or underscores: tools write "Near Mint", "near_mint" and "NearMint" alike.
std::string comparable(std::string_view text)
{
    std::string form;
    for (const char character : Text::lowercased(Text::trimmedView(text))) {
        if (character != ' ' && character != '-' && character != '_' && character != '\t') {
            form += character;
        }
    }
    return form;
}

constexpr std::array<std::pair<std::string_view, RawCardCondition>, 23> spellings{{
    {"mint", RawCardCondition::mint},
    {"m", RawCardCondition::mint},
    {"mt", RawCardCondition::mint},
    {"nearmint", RawCardCondition::nearMint},
    {"nm", RawCardCondition::nearMint},
    {"lightlyplayed", RawCardCondition::lightlyPlayed},
    {"lightplayed", RawCardCondition::lightlyPlayed},
    {"lp", RawCardCondition::lightlyPlayed},
    {"excellent", RawCardCondition::lightlyPlayed},
    {"ex", RawCardCondition::lightlyPlayed},
    {"moderatelyplayed", RawCardCondition::moderatelyPlayed},
    {"mp", RawCardCondition::moderatelyPlayed},
    // Tools use a bare "Played" for Moderately or for Heavily Played; the nearer grade is taken, for a look.
    {"played", RawCardCondition::moderatelyPlayed},
    {"pl", RawCardCondition::moderatelyPlayed},
    {"heavilyplayed", RawCardCondition::heavilyPlayed},
    {"hp", RawCardCondition::heavilyPlayed},
    {"damaged", RawCardCondition::damaged},
    {"dmg", RawCardCondition::damaged},
    {"dm", RawCardCondition::damaged},
    // A marketplace's grades between those of this scale: Good as Moderately Played, Poor as Damaged.
    {"good", RawCardCondition::moderatelyPlayed},
    {"gd", RawCardCondition::moderatelyPlayed},
    {"poor", RawCardCondition::damaged},
    {"po", RawCardCondition::damaged},
}};

constexpr std::size_t longestGrade = 40;

struct Reading {
    RawCardCondition condition;
    // Taken as the nearest grade of this scale, for a collector to check.
    bool nearest = false;
};

std::optional<Reading> spelled(std::string_view text)
{
    const auto form = comparable(text);
    for (const auto& [spelling, condition] : spellings) {
        if (form == spelling) {
            const bool nearest = form == "excellent" || form == "ex" || form == "played" || form == "pl" ||
                                 form == "good" || form == "gd" || form == "poor" || form == "po";
            return Reading{condition, nearest};
        }
    }
    return std::nullopt;
}

// A grade as marketplaces write one between two of theirs: a range ("NM/M", "EX-NM") read as its lower grade, a
// grade with a "+" or "-" ("EX+", "NM-") as the grade itself.
std::optional<Reading> read(std::string_view text, bool takesSign = true)
{
    text = Text::trimmedView(text);
    // Longer than any grade's name: not read, nor taken apart.
    if (text.size() > longestGrade) {
        return std::nullopt;
    }
    if (text.size() > 1 && (text.back() == '+' || text.back() == '-')) {
        if (const auto graded = takesSign ? read(text.substr(0, text.size() - 1), false) : std::nullopt) {
            return Reading{graded->condition, true};
        }
        return std::nullopt;
    }
    if (auto whole = spelled(text)) {
        return whole;
    }
    // "Near-Mint/Mint": a "/" parts two grades before a "-" does.
    const auto slash = text.find('/');
    const auto split = slash != std::string_view::npos ? slash : text.find('-');
    if (split == std::string_view::npos || split == 0) {
        return std::nullopt;
    }
    const auto upper = read(text.substr(0, split));
    const auto lower = read(text.substr(split + 1));
    if (!upper || !lower) {
        return std::nullopt;
    }
    return Reading{std::max(upper->condition, lower->condition), true};
}

} // namespace

std::optional<std::string> conditionCode(std::string_view text)
{
    const auto reading = read(text);
    return reading ? std::optional(std::string(toString(reading->condition))) : std::nullopt;
}

bool isNearestGrade(std::string_view text)
{
    const auto reading = read(text);
    return reading && reading->nearest;
}

} // namespace tessavane::ImportConditionReader

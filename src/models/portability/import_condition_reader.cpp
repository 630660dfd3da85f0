#include "models/portability/import_condition_reader.h"

#include "foundation/text/text_folding.h"
#include "models/condition/raw_card_condition.h"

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

constexpr std::array<std::pair<std::string_view, RawCardCondition>, 18> spellings{{
    {"mint", RawCardCondition::mint},
    {"m", RawCardCondition::mint},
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
}};

} // namespace

std::optional<std::string> conditionCode(std::string_view text)
{
    const auto form = comparable(text);
    for (const auto& [spelling, condition] : spellings) {
        if (form == spelling) {
            return std::string(toString(condition));
        }
    }
    return std::nullopt;
}

bool isNearestGrade(std::string_view text)
{
    const auto form = comparable(text);
    return form == "excellent" || form == "ex" || form == "played" || form == "pl";
}

} // namespace tessavane::ImportConditionReader

#include "models/portability/import_condition_reader.h"

#include "foundation/text/text_folding.h"
#include "models/condition/raw_card_condition.h"

#include <array>
#include <utility>

namespace tessavane::ImportConditionReader {
namespace {

// Lower case, every run of blanks, hyphens and underscores one blank, trimmed.
std::string comparable(std::string_view text)
{
    std::string form;
    for (const char character : Text::lowercased(Text::trimmedView(text))) {
        const bool separator = character == ' ' || character == '-' || character == '_' || character == '\t';
        if (!separator) {
            form += character;
        } else if (!form.empty() && form.back() != ' ') {
            form += ' ';
        }
    }
    if (!form.empty() && form.back() == ' ') {
        form.pop_back();
    }
    return form;
}

constexpr std::array<std::pair<std::string_view, RawCardCondition>, 15> spellings{{
    {"mint", RawCardCondition::mint},
    {"m", RawCardCondition::mint},
    {"near mint", RawCardCondition::nearMint},
    {"nm", RawCardCondition::nearMint},
    {"lightly played", RawCardCondition::lightlyPlayed},
    {"lp", RawCardCondition::lightlyPlayed},
    {"excellent", RawCardCondition::lightlyPlayed},
    {"ex", RawCardCondition::lightlyPlayed},
    {"moderately played", RawCardCondition::moderatelyPlayed},
    {"mp", RawCardCondition::moderatelyPlayed},
    {"heavily played", RawCardCondition::heavilyPlayed},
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
    return form == "excellent" || form == "ex";
}

} // namespace tessavane::ImportConditionReader

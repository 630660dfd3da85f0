/*
 * Extracts hit points from a header line in three steps: upper-case the text, turn look-alike
 * letters into digits, then try four patterns in order until one yields a number in range. For
 * example, "hp l2o" becomes "HP L2O", then "HP 120", and gives 120.
 */
#include "models/catalog/hp_parser.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

#include <array>
#include <charconv>

namespace tessavane {

namespace {

constexpr int hpParserMinimum = 30;
constexpr int hpParserMaximum = 400;

const std::array<RegularExpression, 4>& hpParserPatterns()
{
    // The order is the priority: a number after the label is tried before one in front of it, and
    // the bare "H" comes last.
    static const std::array<RegularExpression, 4> patterns{
        RegularExpression("HP[ \\t]*[:\\-]?[ \\t]*([0-9]{2,3})"),
        RegularExpression("([0-9]{2,3})[ \\t]*HP"),
        RegularExpression("([0-9]{2,3})HP"),
        RegularExpression("H[ \\t]*([0-9]{2,3})\\b"),
    };
    return patterns;
}

} // namespace

std::string HPParser::repairDigits(std::string_view text)
{
    std::string repaired(text);
    for (char& character : repaired) {
        switch (character) {
        case 'O':
        case 'Q':
        case 'D':
            character = '0';
            break;
        case 'I':
        case 'L':
        case '|':
            character = '1';
            break;
        case 'Z':
            character = '2';
            break;
        case 'S':
            character = '5';
            break;
        case 'G':
            character = '6';
            break;
        case 'B':
            character = '8';
            break;
        default:
            break;
        }
    }
    return repaired;
}

std::optional<int> HPParser::firstMatch(std::string_view text)
{
    // Upper-casing must come first, since the repair skips lower case. H and P are not among the
    // repaired letters, so the label survives.
    const auto repaired = repairDigits(Text::uppercased(text));
    for (const auto& pattern : hpParserPatterns()) {
        const auto groups = pattern.firstMatch(repaired);
        if (!groups) {
            continue;
        }
        const auto& digits = (*groups)[1];
        int value = 0;
        // The patterns capture at most three digits, so the value cannot overflow an int.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (value >= hpParserMinimum && value <= hpParserMaximum) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

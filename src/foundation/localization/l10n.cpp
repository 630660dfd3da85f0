/*
 * Looks formats up in the strings table and accepts one only if its filled-in result reads as real
 * text. resolved checks twice, the format before the arguments go in and the text afterwards,
 * because a specifier with a missing or mistyped argument survives formatting. Failing either
 * check leads to the caller's default format, whose own result is returned unchecked.
 */
#include "foundation/localization/l10n.h"

#include "foundation/localization/strings_table.h"
#include "foundation/text/regular_expression.h"

#include <array>
#include <optional>

namespace tessavane::L10n {
namespace {

const RegularExpression& keyLikePattern()
{
    // Finds "decks.title" and "decks.title 3", but not "3 cards", which has no dotted lowercase
    // key at its start.
    static const RegularExpression pattern(R"(^[a-z][a-z0-9_]*(\.[a-z0-9_]+)+(?:\s+\S+)*$)");
    return pattern;
}

const RegularExpression& integerSpecifierPattern()
{
    static const RegularExpression pattern(R"(%\d*\$?[dDuUxX])");
    return pattern;
}

// "%2$lld" and "%1$@" slip past the fixed markers and the integer pattern; a translation naming an argument that
// is not there would otherwise show its specifier to the user.
const RegularExpression& positionalSpecifierPattern()
{
    static const RegularExpression pattern(R"(%\d+\$(?:l{1,2}[dDuUxX]|@))");
    return pattern;
}

// The count that picks a plural entry's variant.
std::optional<std::int64_t> firstInteger(const std::vector<FormatArgument>& arguments)
{
    // Texts are passed over, so a name followed by 3 picks the variant for 3. Without an integer
    // the entry is looked up with no count.
    for (const auto& argument : arguments) {
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            return *number;
        }
    }
    return std::nullopt;
}

} // namespace

std::string text(std::string_view key)
{
    return StringsTable::current()->entry(key).value_or(std::string(key));
}

bool isUsableFormat(std::string_view value, std::string_view key)
{
    return !value.empty() && value != key && !keyLikePattern().isFound(value);
}

bool hasUnresolvedSpecifier(std::string_view text)
{
    static constexpr std::array<std::string_view, 4> markers{"%lld", "%ld", "%@", "%#@"};
    for (const auto marker : markers) {
        if (text.find(marker) != std::string_view::npos) {
            return true;
        }
    }
    return integerSpecifierPattern().isFound(text) || positionalSpecifierPattern().isFound(text);
}

std::string resolved(std::string_view key, std::string_view defaultFormat, const std::vector<FormatArgument>& arguments)
{
    auto format = StringsTable::current()->entry(key, firstInteger(arguments)).value_or(std::string(defaultFormat));
    if (!isUsableFormat(format, key)) {
        // Replaced before formatting, so an empty or key-like entry never receives the arguments.
        format = defaultFormat;
    }
    auto formatted = formatLocalized(format, arguments);
    if (isUsableFormat(formatted, key) && !hasUnresolvedSpecifier(formatted)) {
        return formatted;
    }
    return formatLocalized(defaultFormat, arguments);
}

} // namespace tessavane::L10n

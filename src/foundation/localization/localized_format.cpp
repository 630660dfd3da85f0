/*
 * Fills a printf-like format from typed arguments without handing it to printf, so a translation
 * that names a missing or mistyped argument cannot cause a stray read. formatLocalized scans the
 * format once, readSpecifier recognises a specifier and argumentText finds its value, with
 * integers written for ICU's default locale. What cannot be filled stays in the result as written,
 * which lets a caller detect a broken format.
 */
#include "foundation/localization/localized_format.h"

#include "foundation/text/icu_conversion.h"

#include <array>
#include <optional>
#include <unicode/numberformatter.h>

namespace tessavane {
namespace {

enum class ArgumentKind { integer, text };

// The length counts from the percent sign, so "%2$lld" has 6. The position is the written one,
// starting at 1, and is empty when the specifier takes the next argument.
struct Specifier {
    std::size_t length = 0;
    std::optional<std::size_t> position;
    ArgumentKind kind = ArgumentKind::integer;
};

bool localizedFormatIsDigit(char character)
{
    return character >= '0' && character <= '9';
}

// "%" [digits "$"] ("lld" | "ld" | "d" | "@") starting at `percent`.
std::optional<Specifier> readSpecifier(std::string_view format, std::size_t percent)
{
    constexpr std::size_t maximumPositionDigits = 3;
    std::size_t index = percent + 1;
    const std::size_t digitsStart = index;
    while (index < format.size() && localizedFormatIsDigit(format[index])) {
        ++index;
    }
    Specifier specifier;
    if (index > digitsStart) {
        // Digits without "$" are a width, as in "%5d", which is not read as a specifier. The limit
        // on digits also keeps std::stoul within range.
        if (index - digitsStart > maximumPositionDigits || index >= format.size() || format[index] != '$') {
            return std::nullopt;
        }
        const auto position = std::stoul(std::string(format.substr(digitsStart, index - digitsStart)));
        // Positions start at 1, and formatLocalized subtracts 1, which would wrap round for 0.
        if (position == 0) {
            return std::nullopt;
        }
        specifier.position = position;
        ++index;
    }
    static constexpr std::array<std::pair<std::string_view, ArgumentKind>, 4> conversions{{
        {"lld", ArgumentKind::integer},
        {"ld", ArgumentKind::integer},
        {"d", ArgumentKind::integer},
        {"@", ArgumentKind::text},
    }};
    const auto rest = format.substr(index);
    for (const auto& [token, kind] : conversions) {
        if (rest.starts_with(token)) {
            specifier.kind = kind;
            specifier.length = index + token.size() - percent;
            return specifier;
        }
    }
    return std::nullopt;
}

std::optional<std::string> argumentText(const Specifier& specifier, std::size_t index,
                                        const std::vector<FormatArgument>& arguments)
{
    if (index >= arguments.size()) {
        return std::nullopt;
    }
    const auto& argument = arguments[index];
    // Nothing is converted between kinds: an integer offered to "%@" gives none, just like a
    // missing argument.
    if (specifier.kind == ArgumentKind::integer) {
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            return formatLocalizedInteger(*number);
        }
        return std::nullopt;
    }
    if (const auto* text = std::get_if<std::string>(&argument)) {
        return *text;
    }
    return std::nullopt;
}

struct CachedNumberFormatter {
    std::string localeName;
    std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

const icu::number::LocalizedNumberFormatter& integerFormatter()
{
    // Each thread keeps its own formatter, so no lock is needed, and rebuilds it only when the
    // default locale's name has changed. The returned reference holds until a later call on the
    // same thread replaces the formatter.
    thread_local CachedNumberFormatter cache;
    const auto localeName = icu_text::defaultLocaleName();
    if (!cache.formatter || cache.localeName != localeName) {
        cache.localeName = localeName;
        cache.formatter = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault());
    }
    return *cache.formatter;
}

} // namespace

std::string formatLocalizedInteger(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = integerFormatter().formatInt(value, status).toString(status);
    if (U_FAILURE(status)) {
        // Plain digits without grouping are still readable if ICU fails.
        return std::to_string(value);
    }
    return icu_text::toUtf8(formatted);
}

std::string formatLocalized(std::string_view format, const std::vector<FormatArgument>& arguments)
{
    std::string result;
    result.reserve(format.size());
    std::size_t nextArgument = 0;
    std::size_t index = 0;
    while (index < format.size()) {
        if (format[index] != '%') {
            result.push_back(format[index++]);
            continue;
        }
        // Tested before readSpecifier, so "%%d" gives "%d" as text and takes no argument.
        if (index + 1 < format.size() && format[index + 1] == '%') {
            result.push_back('%');
            index += 2;
            continue;
        }
        const auto specifier = readSpecifier(format, index);
        if (!specifier) {
            // Only the percent sign is copied here; the characters after it go through the loop as
            // usual.
            result.push_back(format[index++]);
            continue;
        }
        // A numbered specifier leaves nextArgument alone: in "%2$@ %lld" the second one takes the
        // first argument. An unnumbered one uses up its turn even when its argument does not fit.
        const auto argumentIndex = specifier->position ? *specifier->position - 1 : nextArgument++;
        const auto text = argumentText(*specifier, argumentIndex, arguments);
        // Inserted text is not scanned again, so a name containing "%@" takes no argument.
        result += text ? *text : std::string(format.substr(index, specifier->length));
        index += specifier->length;
    }
    return result;
}

} // namespace tessavane

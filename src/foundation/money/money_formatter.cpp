/*
 * Writes amounts and fractions as localized currency and percent texts through ICU's number
 * formatter. The public methods pass an absent value through as none and choose the locale, either
 * ICU's default or a named one. The helpers then build a formatter and hand it, with the value's
 * decimal text, to one shared function, which throws when ICU reports a failure. Only the percent
 * formatter of the default locale is cached.
 */
#include "foundation/money/money_formatter.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unicode/currunit.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace tessavane {
namespace {

namespace number = icu::number;

// ICU wants a code of three letters; anything else becomes ISO 4217's "no currency".
std::u16string currencyCodeForICU(std::string_view code)
{
    const bool wellFormed = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char character) {
                                return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
                            });
    return wellFormed ? std::u16string(code.begin(), code.end()) : u"XXX";
}

std::string moneyFormatterFormatted(const number::LocalizedNumberFormatter& formatter, const Decimal& value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto text = value.description();
    const auto result =
        formatter.formatDecimal(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
    std::string utf8;
    result.toString(status).toUTF8String(utf8);
    // One check covers both calls, as ICU functions do nothing once the status holds a failure.
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("number formatting failed: ") + u_errorName(status));
    }
    return utf8;
}

std::string currencyText(const Decimal& amount, std::string_view currencyCode, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit currency(currencyCodeForICU(currencyCode).c_str(), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("currency unit failed: ") + u_errorName(status));
    }
    const auto formatter =
        number::NumberFormatter::withLocale(locale).unit(currency).precision(number::Precision::fixedFraction(2));
    return moneyFormatterFormatted(formatter, amount);
}

number::LocalizedNumberFormatter percentFormatter(const icu::Locale& locale)
{
    return number::NumberFormatter::withLocale(locale)
        .unit(icu::NoUnit::percent())
        .scale(number::Scale::powerOfTen(2))
        .precision(number::Precision::fixedFraction(1));
}

std::string percentText(const Decimal& fraction, const icu::Locale& locale)
{
    return moneyFormatterFormatted(percentFormatter(locale), fraction);
}

// Lists format a percentage per row: the default locale's formatter is made once per thread and locale.
std::string defaultLocalePercentText(const Decimal& fraction)
{
    struct Cached {
        std::string localeName;
        std::optional<number::LocalizedNumberFormatter> formatter;
    };
    thread_local Cached cache;
    const icu::Locale& locale = icu::Locale::getDefault();
    // Comparing the name notices a changed default locale at the next call; the empty optional
    // covers a thread's first call.
    if (!cache.formatter || cache.localeName != locale.getName()) {
        cache.localeName = locale.getName();
        cache.formatter = percentFormatter(locale);
    }
    return moneyFormatterFormatted(*cache.formatter, fraction);
}

std::string signedCurrencyText(const Decimal& amount, std::string_view currencyCode, const icu::Locale& locale)
{
    // Formatted without its sign, which is then put before the whole text, wherever the locale
    // itself would place it: -12.5 USD in en_US gives "-$12.50". Zero gets no sign.
    const auto magnitude = currencyText(amount.magnitude(), currencyCode, locale);
    if (amount.isZero()) {
        return magnitude;
    }
    return (amount.isNegative() ? "-" : "+") + magnitude;
}

icu::Locale localeNamed(std::string_view localeID)
{
    // Copied first, because ICU takes a null-terminated string and a view need not end in one.
    return icu::Locale(std::string(localeID).c_str());
}

} // namespace

std::optional<std::string> MoneyFormatter::display(const std::optional<Decimal>& amount, std::string_view currencyCode)
{
    if (!amount) {
        return std::nullopt;
    }
    return currencyText(*amount, currencyCode, icu::Locale::getDefault());
}

std::optional<std::string> MoneyFormatter::display(const std::optional<Decimal>& amount, std::string_view currencyCode,
                                                   std::string_view localeID)
{
    if (!amount) {
        return std::nullopt;
    }
    return currencyText(*amount, currencyCode, localeNamed(localeID));
}

std::string MoneyFormatter::signedDisplay(const Decimal& amount, std::string_view currencyCode)
{
    return signedCurrencyText(amount, currencyCode, icu::Locale::getDefault());
}

std::string MoneyFormatter::signedDisplay(const Decimal& amount, std::string_view currencyCode,
                                          std::string_view localeID)
{
    return signedCurrencyText(amount, currencyCode, localeNamed(localeID));
}

std::optional<std::string> MoneyFormatter::percent(const std::optional<Decimal>& fraction)
{
    if (!fraction) {
        return std::nullopt;
    }
    // Takes the cached formatter, unlike the overload with a locale, which builds one for each
    // call.
    return defaultLocalePercentText(*fraction);
}

std::optional<std::string> MoneyFormatter::percent(const std::optional<Decimal>& fraction, std::string_view localeID)
{
    if (!fraction) {
        return std::nullopt;
    }
    return percentText(*fraction, localeNamed(localeID));
}

} // namespace tessavane

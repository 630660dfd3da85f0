/*
 * Turns the sign or code written beside an amount into the currencies it may stand for, and
 * measures how many bytes such a mark takes at the start or end of a text. The two length
 * functions try the same signs and codes that meaning knows, so the piece they measure has a
 * meaning when handed on to it. The codes returned are views of the constant tables here and do
 * not depend on the text they were read from.
 */
#include "models/portability/import_currency_marks.h"

#include "foundation/text/text_folding.h"

#include <array>
#include <utility>

namespace tessavane::ImportCurrencyMarks {
namespace {

// Signs as shops and spreadsheets print them beside an amount.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> definiteSigns{{
    {"US$", "USD"},    {"C$", "CAD"},     {"CA$", "CAD"},    {"A$", "AUD"},      {"AU$", "AUD"},     {"NZ$", "NZD"},
    {"HK$", "HKD"},    {"S$", "SGD"},     {"MX$", "MXN"},    {"R$", "BRL"},      {"NT$", "TWD"},     {"\u20AC", "EUR"},
    {"\u00A3", "GBP"}, {"\u5186", "JPY"}, {"\u20A9", "KRW"}, {"\u20B9", "INR"},  {"z\u0142", "PLN"}, {"\u20BD", "RUB"},
    {"\u20BA", "TRY"}, {"\u20AA", "ILS"}, {"Fr.", "CHF"},    {"K\u010D", "CZK"},
}};

// A mark shared by several currencies yields its whole list in this order; the usual one is chosen
// apart from it, in meaning.
constexpr std::array<std::string_view, 8> dollarCurrencies{"USD", "CAD", "AUD", "NZD", "HKD", "SGD", "MXN", "TWD"};
constexpr std::array<std::string_view, 2> yenCurrencies{"JPY", "CNY"};
constexpr std::array<std::string_view, 4> kronaCurrencies{"SEK", "NOK", "DKK", "ISK"};

// The codes of the currencies collectors buy and sell cards in.
constexpr std::array<std::string_view, 35> codes{
    "USD", "EUR", "GBP", "JPY", "CNY", "CAD", "AUD", "NZD", "CHF", "HKD", "SGD", "SEK",
    "NOK", "DKK", "ISK", "PLN", "CZK", "HUF", "RON", "BGN", "KRW", "INR", "BRL", "MXN",
    "ZAR", "TWD", "THB", "PHP", "MYR", "IDR", "RUB", "TRY", "ILS", "AED", "SAR",
};

template <std::size_t N>
Meaning several(const std::array<std::string_view, N>& list, std::optional<std::string_view> usual)
{
    return Meaning{std::vector<std::string_view>(list.begin(), list.end()), usual};
}

std::optional<std::string_view> codeNamed(std::string_view text)
{
    if (text.size() != 3) {
        return std::nullopt;
    }
    const auto upper = Text::uppercased(text);
    for (const auto code : codes) {
        if (code == upper) {
            // The table's own entry is returned, not the local upper-case copy, which is gone once
            // the function returns.
            return code;
        }
    }
    return std::nullopt;
}

bool isASCIILetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// Every sign and code with its length, for the longest match at either end.
template <typename Fits> std::size_t longestMark(std::string_view text, Fits&& fits)
{
    std::size_t longest = 0;
    const auto consider = [&](std::string_view mark) {
        // The size check comes before fits, which can then index the text just beyond the mark.
        // Longest wins whatever the table order: "5 US$" ends with both "$" and "US$", and the
        // result is 3.
        if (mark.size() > longest && mark.size() <= text.size() && fits(mark)) {
            longest = mark.size();
        }
    };
    for (const auto& [sign, code] : definiteSigns) {
        consider(sign);
    }
    for (const std::string_view sign : {"$", "\u00A5", "\uFFE5", "kr", "kr."}) {
        consider(sign);
    }
    return longest;
}

} // namespace

std::optional<Meaning> meaning(std::string_view mark)
{
    // Signs are compared exactly, letter case included; only the three-letter codes further down
    // are read in any case.
    for (const auto& [sign, code] : definiteSigns) {
        if (sign == mark) {
            return Meaning{{code}, code};
        }
    }
    if (mark == "$") {
        return several(dollarCurrencies, "USD");
    }
    if (mark == "\u00A5" || mark == "\uFFE5") {
        return several(yenCurrencies, "JPY");
    }
    if (mark == "kr" || mark == "kr.") {
        // No krona is more usual than another, so the choice is left open to the caller.
        return several(kronaCurrencies, std::nullopt);
    }
    if (const auto code = codeNamed(mark)) {
        return Meaning{{*code}, *code};
    }
    return std::nullopt;
}

std::size_t leadingMarkLength(std::string_view text)
{
    // "EUR5" gives 3, while "Euro 5" gives 0, since its first three letters spell a code but a
    // letter follows them. The size tests keep the look at the fourth character inside the text.
    const auto code = text.size() >= 3 && codeNamed(text.substr(0, 3)) && (text.size() == 3 || !isASCIILetter(text[3]))
                          ? std::size_t{3}
                          : std::size_t{0};
    const auto sign = longestMark(text, [&](std::string_view mark) {
        return text.starts_with(mark) &&
               (!isASCIILetter(mark.back()) || text.size() == mark.size() || !isASCIILetter(text[mark.size()]));
    });
    return std::max(code, sign);
}

std::size_t trailingMarkLength(std::string_view text)
{
    const auto code = text.size() >= 3 && codeNamed(text.substr(text.size() - 3)) &&
                              (text.size() == 3 || !isASCIILetter(text[text.size() - 4]))
                          ? std::size_t{3}
                          : std::size_t{0};
    // Only a sign that begins with an ASCII letter minds what stands before it: "5kr" gives 2, "5
    // Mkr" gives 0, and "$" counts after anything.
    const auto sign = longestMark(text, [&](std::string_view mark) {
        return text.ends_with(mark) && (!isASCIILetter(mark.front()) || text.size() == mark.size() ||
                                        !isASCIILetter(text[text.size() - mark.size() - 1]));
    });
    return std::max(code, sign);
}

} // namespace tessavane::ImportCurrencyMarks

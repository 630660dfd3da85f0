#include "models/recognition/scan_offered_name.h"

#include "foundation/text/unicode_scalars.h"

#include <algorithm>
#include <vector>

namespace tessavane::ScanOfferedName {
namespace {

constexpr std::u32string_view scanOfferedNamePunctuation = U"'\u2019-.:&\u2640\u2642";
constexpr std::u32string_view scanOfferedNameVowels = U"aeiouyAEIOUY";

bool scanOfferedNameIsMark(char32_t scalar)
{
    return UnicodeScalars::isAlphanumeric(scalar) && !UnicodeScalars::isLetter(scalar) &&
           !UnicodeScalars::isNumber(scalar);
}

bool scanOfferedNameIsDigit(char32_t scalar)
{
    return scalar >= U'0' && scalar <= U'9';
}

// Accented vowels count by their base letter; other scripts (katakana) are taken as readable.
bool scanOfferedNameHasVowel(std::u32string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char32_t scalar) {
        return scanOfferedNameVowels.find(scalar) != std::u32string_view::npos || scalar >= 0x00C0;
    });
}

// The number of letters of a word that reads as part of a name, or none.
std::optional<std::size_t> scanOfferedNameLetters(std::u32string_view word)
{
    if (word == U"&") {
        return 0;
    }
    std::size_t letters = 0;
    bool inDigits = false;
    for (const char32_t scalar : word) {
        if (scanOfferedNameIsDigit(scalar)) {
            if (letters < 3) {
                return std::nullopt;
            }
            inDigits = true;
            continue;
        }
        if (inDigits) {
            return std::nullopt;
        }
        if (UnicodeScalars::isLetter(scalar)) {
            ++letters;
        } else if (!scanOfferedNameIsMark(scalar) &&
                   scanOfferedNamePunctuation.find(scalar) == std::u32string_view::npos) {
            return std::nullopt;
        }
    }
    if (letters == 0 || (letters >= 3 && !scanOfferedNameHasVowel(word))) {
        return std::nullopt;
    }
    return letters;
}

} // namespace

std::optional<std::string> from(std::string_view recognized)
{
    const auto scalars = UnicodeScalars::decode(recognized);
    if (!scalars) {
        return std::nullopt;
    }
    std::vector<std::u32string> kept;
    std::size_t letters = 0;
    for (auto& word : UnicodeScalars::words(*scalars)) {
        // The hit points printed beside the name are no part of it.
        if (word == U"HP" || word == U"hp") {
            break;
        }
        const auto wordLetters = scanOfferedNameLetters(word);
        if (!wordLetters) {
            break;
        }
        letters += *wordLetters;
        kept.push_back(std::move(word));
    }
    // A connector or a lone sign ends no name.
    while (!kept.empty() && scanOfferedNameLetters(kept.back()).value_or(0) == 0) {
        kept.pop_back();
    }
    if (letters < 3 || kept.empty()) {
        return std::nullopt;
    }
    std::u32string joined;
    for (const auto& word : kept) {
        if (!joined.empty()) {
            joined.push_back(U' ');
        }
        joined += word;
    }
    return UnicodeScalars::encode(joined);
}

} // namespace tessavane::ScanOfferedName

#include "models/catalog/card_name_suffix_logo.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace tessavane::CardNameSuffixLogo {

namespace {

// The last words of the catalog's names that are logos rather than words of the name.
constexpr std::array<std::string_view, 20> suffixLogoWords{
    "V",     "VMAX", "VSTAR", "V-UNION", "GX", "EX", "ex", "BREAK", "LEGEND", "LV.X",
    "Prime", "◇",    "δ",     "☆",       "★",  "G",  "GL", "C",     "FB",     "E4",
};

// A logo misread is short: about as many marks as the longest logo, "V-UNION", has letters.
constexpr std::size_t suffixLogoLongestMisread = 7;
constexpr std::size_t suffixLogoShortestStem = 3;

std::u32string_view suffixLogoLastWord(std::u32string_view name)
{
    const auto end = name.find_last_not_of(U' ');
    if (end == std::u32string_view::npos) {
        return {};
    }
    const auto start = name.find_last_of(U' ', end);
    return start == std::u32string_view::npos ? std::u32string_view{} : name.substr(start + 1, end - start);
}

bool suffixLogoIsSpelledLogo(std::string_view word)
{
    const auto upper = Text::uppercased(word);
    return std::ranges::any_of(suffixLogoWords, [&](std::string_view logo) { return Text::uppercased(logo) == upper; });
}

// A word of a name as printed: a capital and then small letters ("Kid", "Mask"), a word of small letters, or a single
// capital ("Unown A").
bool suffixLogoIsNameWord(std::u32string_view word)
{
    if (!std::ranges::all_of(word, UnicodeScalars::isLetter)) {
        return false;
    }
    const bool restLowercase = std::ranges::all_of(word.substr(1), UnicodeScalars::isLowercase);
    return restLowercase && (word.size() >= 3 || UnicodeScalars::isLowercase(word.front()) || word.size() == 1);
}

// The misread word as letters: digits and marks read for the letters they look like, other marks dropped.
std::string suffixLogoAsLetters(std::string_view word)
{
    std::string letters;
    for (const char character : Text::uppercased(word)) {
        switch (character) {
        case '0':
            letters += 'O';
            break;
        case '1':
        case '|':
            letters += 'I';
            break;
        case '5':
            letters += 'S';
            break;
        case '6':
            letters += 'G';
            break;
        case '7':
            letters += 'T';
            break;
        case '8':
            letters += 'B';
            break;
        case '-':
            letters += '-';
            break;
        default:
            if (character >= 'A' && character <= 'Z') {
                letters += character;
            }
            break;
        }
    }
    return letters;
}

std::size_t suffixLogoDistance(std::string_view lhs, std::string_view rhs)
{
    std::vector<std::size_t> row(rhs.size() + 1);
    for (std::size_t column = 0; column <= rhs.size(); ++column) {
        row[column] = column;
    }
    for (std::size_t line = 1; line <= lhs.size(); ++line) {
        std::size_t diagonal = row[0];
        row[0] = line;
        for (std::size_t column = 1; column <= rhs.size(); ++column) {
            const auto above = row[column];
            row[column] =
                std::min({above + 1, row[column - 1] + 1, diagonal + (lhs[line - 1] == rhs[column - 1] ? 0U : 1U)});
            diagonal = above;
        }
    }
    return row[rhs.size()];
}

// The letters a one-letter logo drawn beside the name is read as: another letter of its outline.
bool suffixLogoOneLetterLookAlike(std::string_view read, std::string_view logo)
{
    constexpr std::pair<std::string_view, std::string_view> lookAlikes[] = {{"V", "YUW"}, {"G", "CO6"}, {"C", "GO("}};
    if (read.size() != 1) {
        return false;
    }
    const auto letter = Text::uppercased(read);
    return std::ranges::any_of(lookAlikes, [&](const auto& pair) {
        return pair.first == logo && pair.second.find(letter.front()) != std::string_view::npos;
    });
}

std::string suffixLogoBlankless(std::string_view text)
{
    auto key = TextNormalizer::folded(text);
    std::erase(key, ' ');
    return key;
}

// A word read for the logo (spelled upper-case) a mark away from it: another letter of a one-letter logo's outline
// ("Y" for V), or one mark off a longer one ("exe", "@x" for ex).
bool suffixLogoNearMiss(std::string_view word, std::string_view spelledLogo)
{
    return spelledLogo.size() == 1 ? suffixLogoOneLetterLookAlike(word, spelledLogo)
                                   : suffixLogoDistance(suffixLogoAsLetters(word), spelledLogo) == 1;
}

// A name read with its logo misread and glued to its last word ("PikachuY" for Pikachu V, "Metang@x" for Metang ex):
// what comes before the misread logo is the catalog stem itself, letter for letter.
bool suffixLogoGluedMisread(std::string_view read, std::string_view catalogStem, std::string_view spelledLogo)
{
    const auto stem = suffixLogoBlankless(catalogStem);
    for (std::size_t tail = 1; tail <= spelledLogo.size() + 1 && tail < read.size(); ++tail) {
        const auto word = read.substr(read.size() - tail);
        if (word.front() == ' ') {
            break;
        }
        // Inside a character of several bytes, or a word apart from the name, which is no glued logo.
        if ((static_cast<unsigned char>(word.front()) & 0xC0U) == 0x80U || read[read.size() - tail - 1] == ' ') {
            continue;
        }
        // A logo spelled right names the card of that logo.
        if (suffixLogoIsSpelledLogo(word)) {
            return false;
        }
        if (!stem.empty() && suffixLogoBlankless(read.substr(0, read.size() - tail)) == stem &&
            suffixLogoNearMiss(word, spelledLogo)) {
            return true;
        }
    }
    return false;
}

// The logos a name is read with glued to its last word, as cards print them: the longer first, so "VMAX" is not
// taken for a "V" of its own; the one-letter logos other than "V" end too many words read.
constexpr std::array<std::string_view, 9> suffixLogoGluedWords{
    "V-UNION", "VSTAR", "VMAX", "LEGEND", "BREAK", "GX", "EX", "ex", "V",
};

// How many marks the word is from the logo (spelled upper-case), digits read for their look-alike letters; a
// one-letter logo is one mark from the other letters of its outline only.
std::optional<std::size_t> suffixLogoMarksFrom(std::string_view word, std::string_view spelledLogo)
{
    if (spelledLogo.size() == 1) {
        return suffixLogoOneLetterLookAlike(word, spelledLogo) ? std::optional<std::size_t>(1) : std::nullopt;
    }
    const auto distance = suffixLogoDistance(suffixLogoAsLetters(word), spelledLogo);
    return distance <= 1 ? std::optional(distance) : std::nullopt;
}

// The one logo nearest the word, at most a mark away; "EX" and "ex" are one, spelled as the word's first letter
// is. None when none is that near or two are as near.
std::optional<std::string> suffixLogoNearestMissed(std::string_view word)
{
    std::optional<std::string> nearest;
    std::size_t nearestMarks = 2;
    bool tied = false;
    const bool small = word.front() >= 'a' && word.front() <= 'z';
    for (const auto logo : suffixLogoGluedWords) {
        const auto spelled = Text::uppercased(logo);
        const auto marks = suffixLogoMarksFrom(word, spelled);
        if (!marks || *marks > nearestMarks) {
            continue;
        }
        if (nearest && Text::uppercased(*nearest) == spelled) {
            if ((logo.front() >= 'a' && logo.front() <= 'z') == small) {
                nearest = std::string(logo);
            }
            continue;
        }
        // Every logo is nearer than two marks, so only one found before can tie.
        tied = *marks == nearestMarks;
        nearest = std::string(logo);
        nearestMarks = *marks;
    }
    return tied ? std::nullopt : nearest;
}

// The stem a logo is glued to: three letters or more, the last a small one.
bool suffixLogoIsGluedStem(std::string_view stem)
{
    const auto scalars = UnicodeScalars::decode(stem);
    return scalars && scalars->size() >= suffixLogoShortestStem && UnicodeScalars::isLowercase(scalars->back()) &&
           std::ranges::all_of(*scalars, UnicodeScalars::isLetter);
}

// The name read up to a misread logo glued to its last word ("SprigatitoYSTAJR" for Sprigatito VSTAR): a word of the
// name as printed, then capitals and marks but no small letter, a logo's length at most and no logo spelled right.
std::optional<std::string> suffixLogoStemOfGluedMisread(std::u32string_view read)
{
    constexpr std::size_t shortestMisread = 2;
    const auto isCapital = [](char32_t scalar) {
        return UnicodeScalars::isLetter(scalar) && !UnicodeScalars::isLowercase(scalar);
    };
    const auto start = read.find_last_of(U' ') == std::u32string_view::npos ? 0 : read.find_last_of(U' ') + 1;
    const auto word = read.substr(start);
    if (word.empty() || !isCapital(word.front())) {
        return std::nullopt;
    }
    std::size_t stemEnd = 1;
    while (stemEnd < word.size() && UnicodeScalars::isLowercase(word[stemEnd])) {
        ++stemEnd;
    }
    const auto tail = word.substr(stemEnd);
    if (stemEnd < suffixLogoShortestStem || tail.size() < shortestMisread || tail.size() > suffixLogoLongestMisread ||
        !isCapital(tail.front()) || std::ranges::any_of(tail, UnicodeScalars::isLowercase) ||
        suffixLogoIsSpelledLogo(UnicodeScalars::encode(tail))) {
        return std::nullopt;
    }
    return UnicodeScalars::encode(read.substr(0, start + stemEnd));
}

} // namespace

std::optional<std::string> withMisreadLogoMended(std::string_view readName)
{
    const auto read = Text::trimmed(readName);
    const auto blank = read.find_last_of(' ');
    const auto wordStart = blank == std::string::npos ? 0 : blank + 1;
    const auto word = std::string_view(read).substr(wordStart);
    if (word.empty() || suffixLogoIsSpelledLogo(word)) {
        return std::nullopt;
    }
    if (blank != std::string::npos) {
        if (const auto logo = suffixLogoNearestMissed(word)) {
            return read.substr(0, blank) + " " + *logo;
        }
    }
    // Glued on, the misread logo begins with no small letter: the name's own letters end in one.
    for (std::size_t tail = 1; tail <= 3 && tail < word.size(); ++tail) {
        const auto misread = word.substr(word.size() - tail);
        const auto stem = word.substr(0, word.size() - tail);
        const auto first = static_cast<unsigned char>(misread.front());
        if ((first >= 'a' && first <= 'z') || (first & 0xC0U) == 0x80U || suffixLogoIsSpelledLogo(misread) ||
            !suffixLogoIsGluedStem(stem)) {
            continue;
        }
        if (const auto logo = suffixLogoNearestMissed(misread)) {
            return read.substr(0, wordStart) + std::string(stem) + " " + *logo;
        }
    }
    return std::nullopt;
}

std::optional<std::string> withGluedLogoApart(std::string_view readName)
{
    // Marks the logo's outline leaves after it ("BulbasauraV)") are none of the name.
    auto read = Text::trimmed(readName);
    while (!read.empty() && std::ispunct(static_cast<unsigned char>(read.back())) != 0) {
        read.pop_back();
    }
    const auto blank = read.find_last_of(' ');
    const auto wordStart = blank == std::string::npos ? 0 : blank + 1;
    const auto word = std::string_view(read).substr(wordStart);
    for (const auto logo : suffixLogoGluedWords) {
        if (word.size() < logo.size() + suffixLogoShortestStem || !word.ends_with(logo)) {
            continue;
        }
        const auto stem = word.substr(0, word.size() - logo.size());
        if (!suffixLogoIsGluedStem(stem)) {
            continue;
        }
        return read.substr(0, wordStart) + std::string(stem) + " " + std::string(logo);
    }
    return std::nullopt;
}

std::optional<std::string> logoOf(std::string_view catalogName)
{
    for (const auto logo : suffixLogoWords) {
        if (catalogName.size() > logo.size() + 1 && catalogName.ends_with(logo) &&
            catalogName[catalogName.size() - logo.size() - 1] == ' ') {
            return std::string(logo);
        }
    }
    return std::nullopt;
}

std::optional<std::string> likelyLogo(std::string_view misreadWord)
{
    const auto letters = suffixLogoAsLetters(misreadWord);
    if (letters.empty() || letters.size() > suffixLogoLongestMisread + 2) {
        return std::nullopt;
    }
    std::optional<std::string> nearest;
    std::size_t nearestDistance = 2;
    bool tied = false;
    for (const auto logo : suffixLogoWords) {
        const auto spelled = Text::uppercased(logo);
        // Logos of one letter are within a mark of every short misreading.
        if (spelled.size() < 2) {
            continue;
        }
        const auto distance = suffixLogoDistance(letters, spelled);
        if (distance < nearestDistance) {
            nearest = std::string(logo);
            nearestDistance = distance;
            tied = false;
        } else if (distance == nearestDistance && nearest && Text::uppercased(*nearest) != spelled) {
            tied = true;
        }
    }
    if (tied) {
        return std::nullopt;
    }
    return nearest;
}

bool endsWithLogo(std::string_view catalogName)
{
    return logoOf(catalogName).has_value();
}

std::optional<std::string> stemOfLogoMisread(std::string_view readName)
{
    const auto scalars = UnicodeScalars::decode(Text::trimmed(readName));
    if (!scalars) {
        return std::nullopt;
    }
    if (auto glued = suffixLogoStemOfGluedMisread(*scalars)) {
        return glued;
    }
    const auto word = suffixLogoLastWord(*scalars);
    if (word.empty() || word.size() > suffixLogoLongestMisread ||
        suffixLogoIsSpelledLogo(UnicodeScalars::encode(word)) || suffixLogoIsNameWord(word)) {
        return std::nullopt;
    }
    const auto stem = std::u32string_view(*scalars).substr(0, scalars->size() - word.size());
    if (std::ranges::count_if(stem, UnicodeScalars::isLetter) < static_cast<std::ptrdiff_t>(suffixLogoShortestStem)) {
        return std::nullopt;
    }
    return Text::trimmed(UnicodeScalars::encode(stem));
}

std::optional<double> nearMissSimilarity(std::string_view readName, std::string_view catalogName)
{
    const auto logo = logoOf(catalogName);
    if (!logo) {
        return std::nullopt;
    }
    const auto read = Text::trimmed(readName);
    const auto catalogStem = catalogName.substr(0, catalogName.size() - logo->size() - 1);
    const auto glued = suffixLogoBlankless(read);
    if (!glued.empty() && glued == suffixLogoBlankless(catalogName)) {
        return 1.0;
    }
    const auto spelled = Text::uppercased(*logo);
    if (suffixLogoGluedMisread(read, catalogStem, spelled)) {
        return 1.0;
    }
    const auto space = read.find_last_of(' ');
    if (space == std::string::npos) {
        return std::nullopt;
    }
    const auto word = std::string_view(read).substr(space + 1);
    if (suffixLogoIsSpelledLogo(word) || !suffixLogoNearMiss(word, spelled)) {
        return std::nullopt;
    }
    return TextNormalizer::similarity(std::string_view(read).substr(0, space), catalogStem);
}

} // namespace tessavane::CardNameSuffixLogo

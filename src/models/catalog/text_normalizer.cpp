#include "models/catalog/text_normalizer.h"

#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "models/recognition/scan_metadata_normalizer.h"

#include <algorithm>
#include <vector>

namespace tessavane {

namespace {

void textNormalizerReplaceAll(std::string& text, std::string_view target, std::string_view replacement)
{
    for (auto position = text.find(target); position != std::string::npos;
         position = text.find(target, position + replacement.size())) {
        text.replace(position, target.size(), replacement);
    }
}

bool textNormalizerIsKeyCharacter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9');
}

// Bytes are characters when the text is ASCII without a carriage return (which joins a following line feed).
bool textNormalizerIsPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char character) {
        return static_cast<unsigned char>(character) < 0x80 && character != '\r';
    });
}

std::vector<std::string> textNormalizerCharacters(std::string_view text)
{
    if (textNormalizerIsPlainAscii(text)) {
        std::vector<std::string> characters;
        characters.reserve(text.size());
        for (const char character : text) {
            characters.emplace_back(1, character);
        }
        return characters;
    }
    auto characters = Text::characters(text);
    for (auto& character : characters) {
        character = Text::nfc(character);
    }
    return characters;
}

template <typename Sequence> std::size_t textNormalizerDistance(const Sequence& first, const Sequence& second)
{
    if (first.empty()) {
        return second.size();
    }
    if (second.empty()) {
        return first.size();
    }
    std::vector<std::size_t> previous(second.size() + 1);
    std::vector<std::size_t> current(second.size() + 1);
    for (std::size_t column = 0; column <= second.size(); ++column) {
        previous[column] = column;
    }
    for (std::size_t row = 1; row <= first.size(); ++row) {
        current[0] = row;
        for (std::size_t column = 1; column <= second.size(); ++column) {
            const std::size_t substitution = first[row - 1] == second[column - 1] ? 0 : 1;
            current[column] =
                std::min({previous[column] + 1, current[column - 1] + 1, previous[column - 1] + substitution});
        }
        previous.swap(current);
    }
    return previous[second.size()];
}

// Apostrophes and grave accents deleted, every other run of characters outside a-z and 0-9 one blank, no blank at
// either end. A to Z are lowered on the way; other letters must come lowered already.
std::string textNormalizerKey(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    bool blankPending = false;
    for (char character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
        if (character == '\'' || character == '`') {
            continue;
        }
        if (!textNormalizerIsKeyCharacter(character)) {
            blankPending = true;
            continue;
        }
        if (blankPending && !key.empty()) {
            key.push_back(' ');
        }
        blankPending = false;
        key.push_back(character);
    }
    return key;
}

} // namespace

std::string TextNormalizer::folded(std::string_view text)
{
    // ASCII text has no accents or curly quotes to replace, and trimming cannot change a key whose blanks are
    // dropped at both ends anyway: its key comes straight from its bytes.
    const bool isAscii = std::all_of(text.begin(), text.end(),
                                     [](char character) { return static_cast<unsigned char>(character) < 0x80; });
    if (isAscii) {
        return textNormalizerKey(text);
    }
    auto plain = Text::withoutDiacritics(text);
    textNormalizerReplaceAll(plain, "\u2019", "'");
    textNormalizerReplaceAll(plain, "\u201C", "\"");
    textNormalizerReplaceAll(plain, "\u201D", "\"");
    return textNormalizerKey(Text::lowercased(Text::trimmedView(plain)));
}

std::size_t TextNormalizer::levenshtein(std::string_view lhs, std::string_view rhs)
{
    if (textNormalizerIsPlainAscii(lhs) && textNormalizerIsPlainAscii(rhs)) {
        return textNormalizerDistance(lhs, rhs);
    }
    return textNormalizerDistance(textNormalizerCharacters(lhs), textNormalizerCharacters(rhs));
}

double TextNormalizer::similarity(std::string_view lhs, std::string_view rhs)
{
    const auto left = folded(lhs);
    const auto right = folded(rhs);
    if (left.empty() || right.empty()) {
        return 0;
    }
    if (left == right) {
        return 1;
    }
    // Keys hold only ASCII, so their byte counts are their character counts.
    const auto distance = static_cast<double>(levenshtein(left, right));
    const auto longer = static_cast<double>(std::max(left.size(), right.size()));
    return std::max(0.0, 1 - distance / longer);
}

double TextNormalizer::titleSimilarity(std::string_view lhs, std::string_view rhs)
{
    return titleSimilarity(titleKey(lhs), titleKey(rhs));
}

TextNormalizer::TitleKey TextNormalizer::titleKey(std::string_view title)
{
    auto [base, suffix] = ScanMetadataNormalizer::splitMechanicSuffix(ScanMetadataNormalizer::normalizeTitle(title));
    return {.foldedBase = folded(base), .suffix = std::move(suffix)};
}

double TextNormalizer::titleSimilarity(const TitleKey& lhs, const TitleKey& rhs)
{
    // A folded key folds to itself, so comparing the keys is comparing the bases.
    const double baseSimilarity = similarity(lhs.foldedBase, rhs.foldedBase);
    if (lhs.suffix.has_value() != rhs.suffix.has_value()) {
        return std::min(baseSimilarity, 0.58);
    }
    if (lhs.suffix && *lhs.suffix != *rhs.suffix) {
        return std::min(baseSimilarity * 0.55, 0.48);
    }
    return baseSimilarity;
}

} // namespace tessavane

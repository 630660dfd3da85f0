/*
 * Folds, recases, trims and splits UTF-8 text by Unicode rules. The case and accent functions
 * convert to UTF-16, work there and convert back, while trimming and splitting walk the UTF-8
 * bytes directly and cut only at character boundaries. The form used for comparing is built on the
 * same folding as the plain fold, then reduced to ASCII words. Normalization failures are thrown
 * as std::runtime_error.
 */
#include "foundation/text/text_folding.h"

#include "foundation/text/icu_conversion.h"

#include <stdexcept>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessavane::Text {
namespace {

// Expects decomposed text: a precomposed "é" is a single letter and would pass through with its
// accent. Steps by code point, so surrogate pairs stay together.
icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& decomposed)
{
    icu::UnicodeString result;
    for (int32_t index = 0; index < decomposed.length();) {
        const UChar32 character = decomposed.char32At(index);
        if (u_charType(character) != U_NON_SPACING_MARK) {
            result.append(character);
        }
        index += U16_LENGTH(character);
    }
    return result;
}

// Default case folding is locale-independent; folding before decomposing also strips the dot that folding
// "İ" leaves behind.
icu::UnicodeString foldedUnicode(std::string_view text)
{
    auto unicode = icu_text::toUnicode(text);
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const auto decomposed = icu_text::canonicalNormalizer(false).normalize(unicode, status);
    // Recomposes what is left, so that sequences which are not accents, such as Hangul syllables,
    // return to their usual form. ICU calls do nothing once `status` holds a failure, so one check
    // after both steps is enough.
    auto result = icu_text::canonicalNormalizer(true).normalize(withoutNonspacingMarks(decomposed), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalization failed");
    }
    return result;
}

bool isApostrophe(UChar32 character)
{
    return character == u'\'' || character == u'\u2019' || character == u'`';
}

// Tested after folding, so capitals and accented Latin letters have already become a-z where they
// can.
bool isFoldedWordCharacter(UChar32 character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'0' && character <= u'9');
}

} // namespace

std::string fold(std::string_view text)
{
    return icu_text::toUtf8(foldedUnicode(text));
}

std::string capitalized(std::string_view text)
{
    const auto unicode = icu_text::toUnicode(text);
    icu::UnicodeString result;
    bool atWordStart = true;
    for (int32_t index = 0; index < unicode.length();) {
        const UChar32 character = unicode.char32At(index);
        index += U16_LENGTH(character);
        if (u_isUWhiteSpace(character)) {
            result.append(character);
            atWordStart = true;
            continue;
        }
        icu::UnicodeString piece(character);
        // Any character other than white space uses up the word start, so in "(abc" the bracket
        // takes it and "a" stays small.
        if (atWordStart) {
            result.append(u_totitle(character));
        } else {
            // Lowercased as a string, since one character may become several: "İ" gives "i" and a
            // combining dot.
            result.append(piece.toLower(icu_text::rootLocale()));
        }
        atWordStart = false;
    }
    return icu_text::toUtf8(result);
}

std::string lowercased(std::string_view text)
{
    auto unicode = icu_text::toUnicode(text);
    unicode.toLower(icu_text::rootLocale());
    return icu_text::toUtf8(unicode);
}

std::string uppercased(std::string_view text)
{
    auto unicode = icu_text::toUnicode(text);
    unicode.toUpper(icu_text::rootLocale());
    return icu_text::toUtf8(unicode);
}

// The steps of `foldedUnicode` without the case folding, which would lose the capitals.
std::string withoutDiacritics(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto decomposed = icu_text::canonicalNormalizer(false).normalize(icu_text::toUnicode(text), status);
    const auto result = icu_text::canonicalNormalizer(true).normalize(withoutNonspacingMarks(decomposed), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalization failed");
    }
    return icu_text::toUtf8(result);
}

std::string foldedForm(std::string_view text)
{
    const auto folded = foldedUnicode(text);
    std::string result;
    bool blankPending = false;
    for (int32_t index = 0; index < folded.length();) {
        const UChar32 character = folded.char32At(index);
        index += U16_LENGTH(character);
        // Skipped without marking a blank, so the letters on both sides join into one word.
        if (isApostrophe(character)) {
            continue;
        }
        if (!isFoldedWordCharacter(character)) {
            blankPending = true;
            continue;
        }
        // The blank is written only once another word character follows, which collapses runs and
        // leaves none at either end: "--Ho - Oh!" gives "ho oh".
        if (blankPending && !result.empty()) {
            result.push_back(' ');
        }
        blankPending = false;
        // Only a-z and 0-9 get here, so one byte holds the character.
        result.push_back(static_cast<char>(character));
    }
    return result;
}

// Moves two byte offsets towards each other: "  ab " ends with 2 and 4. Text of nothing but white
// space brings `start` to the end, so the second loop does not run and the view is empty.
std::string_view trimmedView(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 character = 0;
        // Gives a negative value for bytes that are not valid UTF-8, which must be tested before
        // the property lookup.
        U8_NEXT(bytes, next, length, character);
        if (character < 0 || !u_isUWhiteSpace(character)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 character = 0;
        // Reads backwards no further than `start`, the part already trimmed.
        U8_PREV(bytes, start, previous, character);
        if (character < 0 || !u_isUWhiteSpace(character)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

bool isBlank(std::string_view text)
{
    return trimmedView(text).empty();
}

std::vector<std::string> whitespaceSeparatedWords(std::string_view text)
{
    std::vector<std::string> words;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t wordStart = 0;
    int32_t offset = 0;
    const auto closeWord = [&](int32_t end) {
        // Equal offsets mean two separators in a row, or one at either end of the text, and add no
        // word.
        if (end > wordStart) {
            words.emplace_back(
                text.substr(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(end - wordStart)));
        }
    };
    while (offset < length) {
        const int32_t start = offset;
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        // Invalid bytes count as part of a word and are kept in it unchanged.
        if (character >= 0 && u_isUWhiteSpace(character)) {
            closeWord(start);
            wordStart = offset;
        }
    }
    // The last word has no separator behind it to close it.
    closeWord(length);
    return words;
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    for (char& character : lowered) {
        // Bytes of multi-byte UTF-8 characters are 0x80 or above and never fall in this range.
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lowered;
}

} // namespace tessavane::Text

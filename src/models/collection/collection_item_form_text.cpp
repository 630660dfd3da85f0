/*
 * Translates between the item form's fields and the values behind them. Page and slot texts are
 * read strictly, while the quantity field drops stray characters first; both end in parseDigits,
 * which refuses whatever does not fit in 64 bits. The remaining functions pick or join display
 * values from the lists they are given.
 */
#include "models/collection/collection_item_form_text.h"

#include "foundation/text/unicode_scalars.h"
#include "models/collection/collection_item_draft.h"

#include <algorithm>
#include <charconv>

namespace tessavane::CollectionItemFormText {

namespace {

bool isASCIIDigits(std::string_view text)
{
    // The empty check is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> parseDigits(std::string_view digits, bool negative)
{
    if (!isASCIIDigits(digits)) {
        return std::nullopt;
    }
    // Parsed with its sign so that the most negative 64-bit number still fits.
    std::string signedDigits = negative ? "-" : "";
    signedDigits.append(digits);
    std::int64_t value = 0;
    const auto* end = signedDigits.data() + signedDigits.size();
    const auto [last, error] = std::from_chars(signedDigits.data(), end, value);
    if (error != std::errc{} || last != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string wholeNumberText(const std::optional<std::int64_t>& number)
{
    return number ? std::to_string(*number) : std::string{};
}

// Only one sign is removed, so "-12" gives -12, while "--5" and a lone "+" fail the digit test.
// The plus is dropped here because from_chars does not accept it.
std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return parseDigits(text, negative);
}

std::optional<std::int64_t> quantityFromText(std::string_view text)
{
    // Text that cannot be decoded as Unicode is refused as a whole.
    const auto scalars = UnicodeScalars::decode(text);
    if (!scalars) {
        return std::nullopt;
    }
    std::string digits;
    for (const char32_t scalar : *scalars) {
        if (!UnicodeScalars::isNumber(scalar)) {
            continue;
        }
        // A numeral of another script is kept and so makes the text unreadable, as it should.
        digits.push_back(scalar < 0x80 ? static_cast<char>(scalar) : '?');
    }
    // "12 pcs" gives 12 and "20000" gives 9999, but a number too long for 64 bits gives none
    // instead of the maximum.
    const auto value = parseDigits(digits, false);
    if (!value || *value < 1) {
        return std::nullopt;
    }
    return std::min(*value, CollectionItemDraft::maximumQuantity);
}

std::int64_t clampedQuantity(std::int64_t value)
{
    return std::clamp(value, CollectionItemDraft::minimumQuantity, CollectionItemDraft::maximumQuantity);
}

std::vector<FoilType> foilChoices(const std::vector<CardVariant>& variants)
{
    auto choices = availableFoilTypes(variants);
    if (choices.empty()) {
        choices.assign(allFoilTypes.begin(), allFoilTypes.end());
    }
    return choices;
}

std::optional<std::string> languageCode(const std::vector<CollectionLanguage>& languages,
                                        const std::optional<LanguageID>& languageID)
{
    if (!languageID) {
        return std::nullopt;
    }
    const auto match = std::find_if(languages.begin(), languages.end(),
                                    [&](const CollectionLanguage& language) { return language.id == *languageID; });
    if (match == languages.end()) {
        return std::nullopt;
    }
    return match->code;
}

std::string locationPathText(const CollectionLocation& location)
{
    std::string text;
    for (const auto& name : location.pathNames) {
        // With the names "Shelf" and "Box 2" the result is "Shelf → Box 2"; no arrow is written
        // while the text is still empty.
        if (!text.empty()) {
            text += " \u2192 ";
        }
        text += name;
    }
    return text;
}

} // namespace tessavane::CollectionItemFormText

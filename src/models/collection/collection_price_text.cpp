/*
 * Turns typed price text into a decimal in one pass: trim, swap the locale's separator for a
 * point, then parse. Blank text counts as readable without a value, while text that fails to parse
 * is unreadable.
 */
#include "models/collection/collection_price_text.h"

#include "foundation/text/text_folding.h"

namespace tessavane::CollectionPriceText {

Reading read(std::string_view text, std::string_view decimalSeparator)
{
    const auto trimmed = Text::trimmedView(text);
    if (trimmed.empty()) {
        return {};
    }
    std::string plain(trimmed);
    if (!decimalSeparator.empty() && decimalSeparator != ".") {
        const auto at = plain.find(decimalSeparator);
        // With "," as separator, "12,50" becomes "12.50", but "1.234,50" and "1,2,3" are refused.
        if (at != std::string::npos) {
            // A point beside the locale's separator would be grouping, which is not read.
            if (plain.find('.') != std::string::npos ||
                plain.find(decimalSeparator, at + decimalSeparator.size()) != std::string::npos) {
                return {false, std::nullopt, {}};
            }
            plain.replace(at, decimalSeparator.size(), ".");
        }
    }
    auto value = Decimal::fromString(plain);
    if (!value) {
        return {false, std::nullopt, {}};
    }
    return {true, std::move(value), std::move(plain)};
}

} // namespace tessavane::CollectionPriceText

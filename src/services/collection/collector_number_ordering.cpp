/*
 * Reads a collector number as leading letters, the run of digits right after them and the whole
 * text, so that comparing tuples puts "TG2" before "TG10", which comparing text would not.
 */
#include "services/collection/collector_number_ordering.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"

#include <limits>

namespace tessavane::CollectorNumberOrdering {

SortKey sortKey(const std::optional<std::string>& collectorNumber)
{
    const std::string value = collectorNumber.value_or("");
    // Text that does not decode counts as having no scalars: it gets an empty prefix and the
    // largest number, and only the last key part tells it apart.
    const std::u32string scalars = UnicodeScalars::decode(value).value_or(std::u32string());
    std::size_t prefixEnd = 0;
    while (prefixEnd < scalars.size() && UnicodeScalars::isLetter(scalars[prefixEnd])) {
        ++prefixEnd;
    }
    std::size_t digitsEnd = prefixEnd;
    while (digitsEnd < scalars.size() && UnicodeScalars::isNumber(scalars[digitsEnd])) {
        ++digitsEnd;
    }
    // Only ASCII digits read as a decimal integer; other numerals, or a run past the 64-bit range, do not.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t number = digitsEnd > prefixEnd ? 0 : largest;
    for (std::size_t index = prefixEnd; index < digitsEnd; ++index) {
        const char32_t scalar = scalars[index];
        if (scalar < U'0' || scalar > U'9') {
            number = largest;
            break;
        }
        const std::int64_t digit = scalar - U'0';
        // Tested before the multiplication, because overflow of a signed integer is undefined
        // behaviour.
        if (number > (largest - digit) / 10) {
            number = largest;
            break;
        }
        number = number * 10 + digit;
    }
    const std::string prefix = UnicodeScalars::encode(std::u32string_view(scalars).substr(0, prefixEnd));
    // "tg12/30" gives (1, "TG", 12, "TG12/30"): the slash ends the digits and counts only in the
    // last part.
    return {prefixEnd == 0 ? 0 : 1, Text::uppercased(prefix), number, Text::uppercased(value)};
}

} // namespace tessavane::CollectorNumberOrdering

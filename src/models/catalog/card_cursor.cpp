/*
 * Builds a page's end position by reading the collector number's leading integer by hand, so no
 * number text can make it fail.
 */
#include "models/catalog/card_cursor.h"

#include <cctype>

namespace tessavane {

CardCursor CardCursor::after(const CatalogCardSummary& card)
{
    const std::string number = card.collectorNumber.value_or("");
    // As SQLite's CAST(... AS INTEGER): leading blanks, a sign and the leading digits; 0 without digits.
    std::size_t index = 0;
    while (index < number.size() && std::isspace(static_cast<unsigned char>(number[index]))) {
        ++index;
    }
    bool negative = false;
    if (index < number.size() && (number[index] == '-' || number[index] == '+')) {
        negative = number[index] == '-';
        ++index;
    }
    std::int64_t value = 0;
    // The bound keeps value * 10 + 9 inside 64 bits. "12a" gives 12, while "TG05" gives 0 because
    // it starts with a letter.
    while (index < number.size() && std::isdigit(static_cast<unsigned char>(number[index])) &&
           value < (INT64_MAX - 9) / 10) {
        value = value * 10 + (number[index] - '0');
        ++index;
    }
    return CardCursor{negative ? -value : value, number, card.id};
}

} // namespace tessavane

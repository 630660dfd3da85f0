#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// A price as the user typed it into an item form.
namespace CollectionPriceText {

struct Reading {
    // False when the text holds something that is not one decimal number.
    bool readable = true;
    // None for an empty (or blank) text.
    std::optional<Decimal> value;
    // The trimmed text with a point as its separator ("12,50" gives "12.50"); empty without a value.
    std::string plainText;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// Reads "12.50" and, with the user's locale's separator, "12,50"; no grouping, no currency, blanks around the number
// ignored. `decimalSeparator` is the locale's separator as UTF-8 text.
Reading read(std::string_view text, std::string_view decimalSeparator);

} // namespace CollectionPriceText

} // namespace tessavane

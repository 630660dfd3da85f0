#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Amounts of money in imported cells, as collectors and spreadsheets write them.
namespace ImportMoneyParser {

// How a file writes its amounts.
enum class AmountForm {
    // As shops, collection apps and spreadsheets do, in any locale: of "." and "," the last is the decimal mark when
    // both appear and the other groups thousands; a lone one before exactly three digits groups thousands ("1,250",
    // "1.250"), before any other count of digits it is the decimal mark ("4,10", "12.5", "0,125"). Blanks and
    // apostrophes group thousands too ("1 250,00", "1'250.00").
    collector,
    // As this program writes them: "." is the decimal mark and nothing groups thousands. A "," never is our decimal
    // mark (our files write none; a spreadsheet re-formatting the cell does), so a cell holding one is read as
    // `collector`.
    plain,
};

struct Amount {
    enum class Kind {
        // A blank cell.
        none,
        amount,
        // Digits and separators in groups that fit no reading: "1.234.56", "1,23,456". Never guessed.
        ambiguous,
        // Anything else: words, a negative amount, two currency signs.
        unreadable,
    };
    Kind kind = Kind::none;
    Decimal value;
    // The currency sign or code written before or after the number ("$", "US$", "€", "EUR"); empty without one.
    std::string mark;
};

// The cell trimmed, an optional sign or currency code before or after the number (ImportCurrencyMarks), then the
// number in the given form.
Amount read(std::optional<std::string_view> text, AmountForm form = AmountForm::collector);
// The amount of a cell read as an amount; none for every other kind.
std::optional<Decimal> parse(std::optional<std::string_view> text, AmountForm form = AmountForm::collector);

} // namespace ImportMoneyParser

} // namespace tessavane

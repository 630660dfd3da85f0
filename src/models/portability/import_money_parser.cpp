/*
 * Reads a money cell in stages: trims it, takes off signs and a currency mark, and reduces the
 * rest to plain digits with at most one "." for Decimal to parse. The stages share the amount's
 * kind: plainNumber sets it through a reference when it gives up, and its text means nothing then,
 * so the kind has to be checked first.
 */
#include "models/portability/import_money_parser.h"

#include "foundation/text/text_folding.h"
#include "models/portability/import_currency_marks.h"

#include <algorithm>
#include <array>

namespace tessavane::ImportMoneyParser {
namespace {

using Kind = Amount::Kind;

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Blanks and apostrophes that group thousands: a space, a no-break space, a narrow no-break space, a thin space, "'"
// and "’". The length of the one the text begins with, 0 for none.
std::size_t groupingBlankLength(std::string_view text)
{
    // The length is in bytes, as the caller steps through UTF-8: 1 for a space, 2 for U+00A0, 3
    // for U+202F.
    for (const std::string_view blank : {" ", "'", "\u00A0", "\u202F", "\u2009", "\u2019"}) {
        if (text.starts_with(blank)) {
            return blank.size();
        }
    }
    return 0;
}

// Groups of thousands: the first of one to three digits (no leading zero before another group), each later one of
// exactly three.
bool groupsOfThousands(const std::vector<std::string>& groups)
{
    if (groups.empty() || groups.front().empty() || groups.front().size() > 3) {
        return false;
    }
    // This keeps "0,125" from becoming 125; it is left to be read as a decimal.
    if (groups.size() > 1 && groups.front().front() == '0') {
        return false;
    }
    // A single group leaves this range empty and passes. Only lengths are compared; plainNumber
    // has already refused all characters but digits and separators.
    return std::all_of(groups.begin() + 1, groups.end(), [](const std::string& group) { return group.size() == 3; });
}

std::vector<std::string> splitAt(std::string_view digits, char separator)
{
    // Starting with one empty group keeps leading, trailing and doubled separators visible:
    // "1,,234" gives "1", "" and "234", which groupsOfThousands refuses.
    std::vector<std::string> groups(1);
    for (const char character : digits) {
        if (character == separator) {
            groups.emplace_back();
        } else {
            groups.back() += character;
        }
    }
    return groups;
}

std::string joined(const std::vector<std::string>& groups)
{
    std::string digits;
    for (const auto& group : groups) {
        digits += group;
    }
    return digits;
}

// The number as plain digits with at most one "." before its fraction; `kind` says when it cannot be read so.
std::string plainNumber(std::string_view text, AmountForm form, Kind& kind)
{
    // Our files never write a ",": one there is a spreadsheet's re-formatting, read as collectors write amounts.
    if (form == AmountForm::plain && text.find(',') != std::string_view::npos) {
        form = AmountForm::collector;
    }
    // A whole amount may end in ",-" or ".-" as in "5,-".
    if (text.ends_with(",-") || text.ends_with(".-")) {
        text.remove_suffix(2);
    }
    // Blanks and apostrophes between digits group thousands, whatever marks the decimals.
    std::string body;
    // Once a blank has grouped thousands, "." and "," can only mark decimals: "1 234,567" is
    // 1234.567, not 1234567.
    bool blankGrouped = false;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto blank = groupingBlankLength(text.substr(at)); blank > 0) {
            const auto next = at + blank;
            std::size_t digits = 0;
            while (next + digits < text.size() && isDigit(text[next + digits])) {
                ++digits;
            }
            // A grouping blank needs a digit directly on both sides, so two blanks in a row or one
            // next to a separator make the cell unreadable.
            if (body.empty() || !isDigit(body.back()) || digits == 0) {
                kind = Kind::unreadable;
                return {};
            }
            // "12 50" could be 1250 or 12.50, so it is not guessed.
            if (digits != 3) {
                kind = Kind::ambiguous;
                return {};
            }
            blankGrouped = true;
            // Only the blank is skipped here; the three digits counted are added by the next
            // rounds of the loop.
            at = next;
            continue;
        }
        const char character = text[at];
        if (!isDigit(character) && character != '.' && character != ',') {
            kind = Kind::unreadable;
            return {};
        }
        body += character;
        ++at;
    }
    // This also catches an empty text, as left by a cell that holds nothing but a currency mark.
    if (std::none_of(body.begin(), body.end(), isDigit)) {
        kind = Kind::unreadable;
        return {};
    }
    const auto points = std::count(body.begin(), body.end(), '.');
    const auto commas = std::count(body.begin(), body.end(), ',');
    if (points == 0 && commas == 0) {
        return body;
    }
    char decimal = 0;
    if (points > 0 && commas > 0) {
        decimal = body.rfind('.') > body.rfind(',') ? '.' : ',';
    } else {
        const char only = points > 0 ? '.' : ',';
        if (points + commas > 1) {
            // One separator written more than once groups thousands.
            const auto groups = splitAt(body, only);
            // "1.234.567" gives 1234567, while "1.23.456" is ambiguous. Blanks and a repeated
            // separator together would be two kinds of grouping, which is ambiguous too.
            if (blankGrouped || !groupsOfThousands(groups)) {
                kind = Kind::ambiguous;
                return {};
            }
            return joined(groups);
        }
        const auto at = body.find(only);
        const auto before = body.substr(0, at);
        const auto after = body.size() - at - 1;
        // As a collector's amount "1,250" is 1250 and "1234,567" is 1234.567, since its first
        // group is too long for thousands. In the plain form "1.250" stays 1.25.
        const bool thousands = form == AmountForm::collector && !blankGrouped && after == 3 &&
                               groupsOfThousands({before, body.substr(at + 1)});
        if (thousands) {
            return before + body.substr(at + 1);
        }
        decimal = only;
    }
    const char grouping = decimal == '.' ? ',' : '.';
    const auto point = body.rfind(decimal);
    const auto whole = body.substr(0, point);
    const auto fraction = body.substr(point + 1);
    // With both separators present the decimal mark may still be repeated: "1.234,56,78" takes ","
    // as the mark, finds it twice and is ambiguous.
    if (std::count(body.begin(), body.end(), decimal) > 1 || fraction.find(grouping) != std::string::npos) {
        kind = Kind::ambiguous;
        return {};
    }
    std::string integer = whole;
    if (whole.find(grouping) != std::string::npos) {
        const auto groups = splitAt(whole, grouping);
        // In "1.250,50" the whole part "1.250" splits into "1" and "250" and becomes "1250"; in
        // "12.50,00" the second group is too short.
        if (blankGrouped || !groupsOfThousands(groups)) {
            kind = Kind::ambiguous;
            return {};
        }
        integer = joined(groups);
    }
    // Either side of the mark may be missing: ",5" gives "0.5" and "5," gives "5".
    return (integer.empty() ? "0" : integer) + (fraction.empty() ? "" : "." + fraction);
}

// Takes a "+" or "-" off the text's start; true for "-".
bool takeSign(std::string_view& text)
{
    if (text.starts_with('-') || text.starts_with('+')) {
        const bool negative = text.front() == '-';
        text = Text::trimmedView(text.substr(1));
        return negative;
    }
    return false;
}

} // namespace

Amount read(std::optional<std::string_view> text, AmountForm form)
{
    Amount amount;
    if (!text) {
        return amount;
    }
    auto rest = Text::trimmedView(*text);
    if (rest.empty()) {
        return amount;
    }
    bool negative = takeSign(rest);
    if (const auto leading = ImportCurrencyMarks::leadingMarkLength(rest); leading > 0) {
        amount.mark = std::string(rest.substr(0, leading));
        rest = Text::trimmedView(rest.substr(leading));
    }
    if (const auto trailing = ImportCurrencyMarks::trailingMarkLength(rest); trailing > 0) {
        // A mark on each side is refused without comparing the two, even when they are the same.
        if (!amount.mark.empty()) {
            amount.kind = Kind::unreadable;
            return amount;
        }
        amount.mark = std::string(rest.substr(rest.size() - trailing));
        rest = Text::trimmedView(rest.substr(0, rest.size() - trailing));
    }
    // The sign may stand before the mark or after it, "-$5" or "$-5". The call comes first in the
    // condition so that it runs even when a "-" was already found.
    negative = takeSign(rest) || negative;
    // Set before the call, as plainNumber changes the kind only on failure.
    amount.kind = Kind::amount;
    const auto number = plainNumber(rest, form, amount.kind);
    if (amount.kind != Kind::amount) {
        return amount;
    }
    const auto value = Decimal::fromString(number);
    // The minus is judged after the number, so "-1.234.56" is reported as ambiguous rather than
    // unreadable.
    if (!value || negative) {
        amount.kind = Kind::unreadable;
        return amount;
    }
    amount.value = *value;
    return amount;
}

std::optional<Decimal> parse(std::optional<std::string_view> text, AmountForm form)
{
    const auto amount = read(text, form);
    // Blank, ambiguous and unreadable cells all come out as none here; a caller that must tell
    // them apart needs read.
    return amount.kind == Kind::amount ? std::optional(amount.value) : std::nullopt;
}

} // namespace tessavane::ImportMoneyParser

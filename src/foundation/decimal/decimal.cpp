/*
 * Implements decimal numbers held as a sign, a 128-bit coefficient and a power-of-ten exponent, so
 * 1.50 is 15 with exponent -1. The operators forward to DecimalArithmetic, which computes in
 * WideUnsigned and hands the result to make(), together with a Tail that tells what was cut off
 * below it. make() rounds, strips trailing zeros and checks the range; parse() builds short plain
 * numbers directly in the same form. Text is the common exchange form: doubles are converted
 * through it in both directions, and JSON is written as a string.
 */
#include "foundation/decimal/decimal.h"

#include "foundation/json/json_coding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace tessavane {
namespace {

// No digit is kept below the 38th place after the point.
constexpr std::int64_t smallestExponent = -Decimal::maxScale;
// Parsed digits past this many only decide rounding, which happens at the 38th significant digit or earlier.
constexpr std::size_t parsedDigitLimit = 100;
// Larger written exponents are all out of range, so reading stops growing the number here.
constexpr std::int64_t parsedExponentLimit = 1'000'000'000;
// Up to this many digits always fit one 64-bit word (10^19 - 1 < 2^64).
constexpr std::size_t plainDigitLimit = 19;

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t position)
{
    while (position < text.size() && isDigit(text[position])) {
        ++position;
    }
    return position;
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::maxScale) {
        throw std::invalid_argument("Decimal scale must lie between 0 and 38");
    }
}

// 10^0 ... 10^38, every power of ten below 2^128.
constexpr auto decimalPowersOfTen = [] {
    std::array<UInt128, Decimal::maxDigits + 1> powers{};
    UInt128 power = 1;
    for (auto& entry : powers) {
        entry = power;
        // The last pass computes 10^39, which wraps past 2^128. That is defined for unsigned
        // arithmetic, and the wrapped value is never stored.
        power *= 10;
    }
    return powers;
}();

// The index of the first power above the value is its digit count: 999 gives 3 and 1000 gives 4.
// Zero gives 0, and anything from 10^38 up gives 39.
int digitCountOf(UInt128 value)
{
    return static_cast<int>(std::upper_bound(decimalPowersOfTen.begin(), decimalPowersOfTen.end(), value) -
                            decimalPowersOfTen.begin());
}

// The coefficient times 10^shift, when that stays below 2^128.
std::optional<UInt128> scaledIn128(UInt128 coefficient, int shift)
{
    if (shift < 0 || shift > Decimal::maxDigits) {
        return std::nullopt;
    }
    const auto power = decimalPowersOfTen[static_cast<std::size_t>(shift)];
    // Dividing the largest value by the power tests the bound without a multiplication that could
    // itself overflow.
    if (coefficient > ~UInt128{0} / power) {
        return std::nullopt;
    }
    return coefficient * power;
}

std::string digitsOf(UInt128 value)
{
    std::string digits;
    // The body runs before the test so that 0 yields one digit. Digits come out lowest first,
    // hence the reversal.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace

// The arithmetic behind Decimal: every result passes through make(), the one place that rounds.
class DecimalArithmetic {
public:
    // What lies below the last kept digit, as far as rounding needs to know.
    enum class Tail { exact, belowHalf, half, aboveHalf };

    static Decimal make(bool negative, WideUnsigned coefficient, std::int64_t exponent, Tail tail,
                        Decimal::RoundingMode mode, std::int64_t minimumExponent);
    // rhsNegative stands in for the sign of rhs, so subtraction is a sum with that sign flipped.
    static Decimal sum(const Decimal& lhs, bool rhsNegative, const Decimal& rhs);
    static Decimal product(const Decimal& lhs, const Decimal& rhs);
    static Decimal quotient(const Decimal& dividend, const Decimal& divisor, int scale, Decimal::RoundingMode mode);
    static Decimal rounded(const Decimal& value, int scale, Decimal::RoundingMode mode);
    static std::strong_ordering compareMagnitudes(const Decimal& lhs, const Decimal& rhs);
    // Throws std::overflow_error for values out of range; none for text that is not a number.
    static std::optional<Decimal> parse(std::string_view text);

private:
    static Tail tailAfterDropping(const WideUnsigned& dropped, const WideUnsigned& unit, Tail below);
    static Tail tailOfDigits(std::string_view digits);
    static bool roundsUp(Tail tail, Decimal::RoundingMode mode, bool keptIsOdd);
    static WideUnsigned alignedCoefficient(const Decimal& value, int exponent);
};

// Joins newly dropped digits with the tail already below them. With unit 100, dropping 50 is
// exactly half if nothing lies below and above half otherwise, while 49 stays below half whatever
// follows. Unless `below` is exact the unit must be even: make() passes powers of ten, and
// quotient() passes an exact tail with its arbitrary divisor.
DecimalArithmetic::Tail DecimalArithmetic::tailAfterDropping(const WideUnsigned& dropped, const WideUnsigned& unit,
                                                             Tail below)
{
    if (dropped.isZero()) {
        return below == Tail::exact ? Tail::exact : Tail::belowHalf;
    }
    const auto order = (dropped + dropped) <=> unit;
    if (order < 0) {
        return Tail::belowHalf;
    }
    if (order == 0) {
        return below == Tail::exact ? Tail::half : Tail::aboveHalf;
    }
    return Tail::aboveHalf;
}

// Classifies cut digits as a fraction of the last kept one: "500" is half, "501" above half,
// "0001" below half and "000" exact. The text must not be empty, since its first digit is read;
// parse() calls this only when digits are left over.
DecimalArithmetic::Tail DecimalArithmetic::tailOfDigits(std::string_view digits)
{
    const bool restIsZero = digits.find_first_not_of('0', 1) == std::string_view::npos;
    if (digits.front() > '5') {
        return Tail::aboveHalf;
    }
    if (digits.front() == '5') {
        return restIsZero ? Tail::half : Tail::aboveHalf;
    }
    return (digits.front() == '0' && restIsZero) ? Tail::exact : Tail::belowHalf;
}

bool DecimalArithmetic::roundsUp(Tail tail, Decimal::RoundingMode mode, bool keptIsOdd)
{
    switch (tail) {
    case Tail::exact:
    case Tail::belowHalf:
        return false;
    case Tail::half:
        // A tie goes away from zero in halfUp, as only magnitudes are seen here: -2.5 becomes -3.
        // Otherwise it goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
        return mode == Decimal::RoundingMode::halfUp || keptIsOdd;
    case Tail::aboveHalf:
        return true;
    }
    return false;
}

// Takes the value as coefficient * 10^exponent plus a remainder of less than one unit, described
// by `tail`. The result has at most 38 digits and none below minimumExponent, so passing -scale
// there is what rounds to a scale. Throws std::overflow_error when the integer part is too long; a
// value too small to keep becomes zero.
Decimal DecimalArithmetic::make(bool negative, WideUnsigned coefficient, std::int64_t exponent, Tail tail,
                                Decimal::RoundingMode mode, std::int64_t minimumExponent)
{
    if (coefficient.fitsIn128()) {
        // Nothing to drop: the rounding and the trailing zeros in native 128-bit arithmetic.
        auto value = coefficient.low128();
        const std::int64_t digits = digitCountOf(value);
        if (digits <= Decimal::maxDigits && exponent >= minimumExponent) {
            // Only the tail can round here. Rounding up 38 nines gives 10^38, which still fits in
            // 128 bits and is stripped to 1 below.
            if (roundsUp(tail, mode, (value & 1U) != 0)) {
                ++value;
            }
            // Must come before the stripping loop, which would never end on 0. It also drops the
            // sign, so a negative zero does not arise.
            if (value == 0) {
                return Decimal();
            }
            while (value % 10 == 0) {
                value /= 10;
                ++exponent;
            }
            // Digits plus exponent is the length of the integer part: 5 with exponent 37 has 38
            // digits and passes, with exponent 38 it throws.
            if (digitCountOf(value) + exponent > Decimal::maxDigits) {
                throw std::overflow_error("Decimal overflow: the integer part needs more than 38 digits");
            }
            Decimal result;
            result.m_negative = negative;
            result.m_coefficient = value;
            result.m_exponent = static_cast<int>(exponent);
            return result;
        }
    }
    const std::int64_t digits = coefficient.digitCount();
    // The larger of two cuts: digits beyond 38, and digits below minimumExponent. Rounding 1.2345
    // (12345, exponent -4) to scale 2 drops -2 - (-4) = 2 digits, leaving 123 with 45 of 100 cut
    // off, hence 1.23.
    const std::int64_t drop = std::max({digits - Decimal::maxDigits, minimumExponent - exponent, std::int64_t{0}});
    // Taking this case first limits the power of ten below to the coefficient's own length, even
    // for a text such as 1e-1000000. A drop equal to the digit count must go to the other branch,
    // because 7 with one digit dropped still rounds up to 1.
    if (drop > digits) {
        // Everything kept lies below a tenth of the new last digit: below half of it.
        tail = (coefficient.isZero() && tail == Tail::exact) ? Tail::exact : Tail::belowHalf;
        coefficient = WideUnsigned();
    } else if (drop > 0) {
        const auto unit = WideUnsigned::powerOfTen(static_cast<int>(drop));
        WideUnsigned kept;
        WideUnsigned dropped;
        WideUnsigned::divide(coefficient, unit, kept, dropped);
        tail = tailAfterDropping(dropped, unit, tail);
        coefficient = kept;
    }
    exponent += drop;
    if (roundsUp(tail, mode, coefficient.isOdd())) {
        coefficient.add(1);
    }
    if (coefficient.isZero()) {
        return Decimal();
    }
    // The division is done on a copy, which replaces the coefficient only if the remainder is 0:
    // 1200 becomes 120, then 12, and the next try leaves 2 and is discarded.
    for (auto shorter = coefficient; shorter.divideBy(10) == 0; shorter = coefficient) {
        coefficient = shorter;
        ++exponent;
    }
    if (coefficient.digitCount() + exponent > Decimal::maxDigits) {
        throw std::overflow_error("Decimal overflow: the integer part needs more than 38 digits");
    }
    Decimal result;
    result.m_negative = negative;
    // The low 128 bits hold the whole coefficient: the cut left at most 38 digits, and a round-up
    // to 10^38 has been stripped to 1.
    result.m_coefficient = coefficient.low128();
    result.m_exponent = static_cast<int>(exponent);
    return result;
}

// Restates the coefficient for a smaller exponent: 12 with exponent 1 becomes 1200 for exponent
// -1. `exponent` must not exceed the value's own, which callers ensure by passing the minimum of
// both.
WideUnsigned DecimalArithmetic::alignedCoefficient(const Decimal& value, int exponent)
{
    return WideUnsigned(value.m_coefficient).multiplyByPowerOfTen(value.m_exponent - exponent);
}

// Brings both operands to the smaller exponent, then adds magnitudes of like sign or subtracts the
// smaller from the larger, which gives the sign. 1.5 + -2 aligns to 15 and 20 and yields -0.5. The
// order of subtraction matters because WideUnsigned has no sign.
Decimal DecimalArithmetic::sum(const Decimal& lhs, bool rhsNegative, const Decimal& rhs)
{
    const int exponent = std::min(lhs.m_exponent, rhs.m_exponent);
    const auto left = alignedCoefficient(lhs, exponent);
    const auto right = alignedCoefficient(rhs, exponent);
    const auto even = Decimal::RoundingMode::halfEven;
    if (lhs.m_negative == rhsNegative) {
        return make(lhs.m_negative, left + right, exponent, Tail::exact, even, smallestExponent);
    }
    if (left >= right) {
        return make(lhs.m_negative, left - right, exponent, Tail::exact, even, smallestExponent);
    }
    return make(rhsNegative, right - left, exponent, Tail::exact, even, smallestExponent);
}

// Two 38-digit coefficients can give 76 digits, so the product is formed in WideUnsigned and
// rounded once, in make().
Decimal DecimalArithmetic::product(const Decimal& lhs, const Decimal& rhs)
{
    return make(lhs.m_negative != rhs.m_negative, WideUnsigned(lhs.m_coefficient) * WideUnsigned(rhs.m_coefficient),
                std::int64_t{lhs.m_exponent} + rhs.m_exponent, Tail::exact, Decimal::RoundingMode::halfEven,
                smallestExponent);
}

// For 2 / 3 at scale 2 the shift is 2: 200 / 3 gives 66 with remainder 2, and twice 2 exceeds 3,
// so the result is 0.67. For 1 / 3 the remainder 1 is below half and the result is 0.33.
Decimal DecimalArithmetic::quotient(const Decimal& dividend, const Decimal& divisor, int scale,
                                    Decimal::RoundingMode mode)
{
    checkScale(scale);
    if (divisor.isZero()) {
        throw std::domain_error("Decimal division by zero");
    }
    // dividend / divisor * 10^scale as a whole number, with the remainder deciding the rounding.
    const int shift = dividend.m_exponent - divisor.m_exponent + scale;
    WideUnsigned numerator(dividend.m_coefficient);
    WideUnsigned denominator(divisor.m_coefficient);
    if (shift >= 0) {
        numerator.multiplyByPowerOfTen(shift);
    } else {
        // Scaling the divisor up, rather than cutting digits off the dividend, leaves everything
        // that rounding needs in the remainder.
        denominator.multiplyByPowerOfTen(-shift);
    }
    WideUnsigned whole;
    WideUnsigned remainder;
    WideUnsigned::divide(numerator, denominator, whole, remainder);
    // The quotient already ends at the requested scale, so make() cuts further only if it has more
    // than 38 digits; the tail then sits below that cut.
    return make(dividend.m_negative != divisor.m_negative, whole, -scale,
                tailAfterDropping(remainder, denominator, Tail::exact), mode, -scale);
}

// Removes digits but never pads: 1.5 at scale 3 stays 1.5. At scale 2, 1.005 is a true tie and
// gives 1.01 in halfUp and 1 in halfEven.
Decimal DecimalArithmetic::rounded(const Decimal& value, int scale, Decimal::RoundingMode mode)
{
    checkScale(scale);
    return make(value.m_negative, WideUnsigned(value.m_coefficient), value.m_exponent, Tail::exact, mode, -scale);
}

// Ignores signs, which operator<=> deals with. Coefficients are comparable only under one
// exponent, so differing ones are aligned first, in 128 bits if both fit and in WideUnsigned
// otherwise.
std::strong_ordering DecimalArithmetic::compareMagnitudes(const Decimal& lhs, const Decimal& rhs)
{
    if (lhs.m_exponent == rhs.m_exponent) {
        return lhs.m_coefficient <=> rhs.m_coefficient;
    }
    const int exponent = std::min(lhs.m_exponent, rhs.m_exponent);
    const auto left = scaledIn128(lhs.m_coefficient, lhs.m_exponent - exponent);
    const auto right = scaledIn128(rhs.m_coefficient, rhs.m_exponent - exponent);
    if (left && right) {
        return *left <=> *right;
    }
    return alignedCoefficient(lhs, exponent) <=> alignedCoefficient(rhs, exponent);
}

// Accepts an optional sign, digits with an optional point, and an optional exponent, and must use
// up the whole text. ".5" and "5." are numbers; ".", "1e" and " 1" are not.
std::optional<Decimal> DecimalArithmetic::parse(std::string_view text)
{
    std::size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const auto integerEnd = skipDigits(text, position);
    const auto integerDigits = text.substr(position, integerEnd - position);
    position = integerEnd;
    std::string_view fractionDigits;
    if (position < text.size() && text[position] == '.') {
        const auto fractionEnd = skipDigits(text, position + 1);
        fractionDigits = text.substr(position + 1, fractionEnd - position - 1);
        position = fractionEnd;
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        return std::nullopt;
    }
    std::int64_t exponent = 0;
    const bool hasExponent = position < text.size() && (text[position] == 'e' || text[position] == 'E');
    if (hasExponent) {
        ++position;
        bool negativeExponent = false;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            negativeExponent = text[position] == '-';
            ++position;
        }
        const auto exponentEnd = skipDigits(text, position);
        if (exponentEnd == position) {
            return std::nullopt;
        }
        for (; position < exponentEnd; ++position) {
            // The cap is applied at each step, so no number of exponent digits can overflow the
            // 64-bit value.
            exponent = std::min(exponent * 10 + (text[position] - '0'), parsedExponentLimit);
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (position != text.size()) {
        return std::nullopt;
    }

    // Most texts (prices, amounts) are a few plain digits: read into one machine word, with the same result make()
    // gives them (nothing to round, trailing zeros dropped).
    const std::size_t digitCount = integerDigits.size() + fractionDigits.size();
    // At most 19 digits without an exponent can neither need rounding nor leave the range, so
    // make() is not needed. "0.50" is read as 50 with exponent -2 and stored as 5 with exponent
    // -1.
    if (!hasExponent && digitCount <= plainDigitLimit) {
        std::uint64_t value = 0;
        for (const auto part : {integerDigits, fractionDigits}) {
            for (const char digit : part) {
                value = value * 10 + static_cast<std::uint64_t>(digit - '0');
            }
        }
        if (value == 0) {
            return Decimal();
        }
        auto plainExponent = -static_cast<int>(fractionDigits.size());
        while (value % 10 == 0) {
            value /= 10;
            ++plainExponent;
        }
        Decimal result;
        result.m_negative = negative;
        result.m_coefficient = value;
        result.m_exponent = plainExponent;
        return result;
    }

    std::string allDigits(integerDigits);
    allDigits.append(fractionDigits);
    // Each fraction digit moved into the coefficient lowers the exponent by one: 12.34e5 becomes
    // 1234 with exponent 3.
    exponent -= static_cast<std::int64_t>(fractionDigits.size());
    const auto firstSignificant = allDigits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        return Decimal();
    }
    auto significant = std::string_view(allDigits).substr(firstSignificant);
    Tail tail = Tail::exact;
    if (significant.size() > parsedDigitLimit) {
        const auto rest = significant.substr(parsedDigitLimit);
        tail = tailOfDigits(rest);
        // Of 103 significant digits the last three become the tail, and raising the exponent by 3
        // keeps the first 100 at their value. make() cuts at least 62 more, so the tail matters
        // only in telling an exact value or tie from one slightly above.
        exponent += static_cast<std::int64_t>(rest.size());
        significant = significant.substr(0, parsedDigitLimit);
    }
    WideUnsigned coefficient;
    for (const char digit : significant) {
        coefficient.multiplyBy(10).add(static_cast<std::uint64_t>(digit - '0'));
    }
    return make(negative, coefficient, exponent, tail, Decimal::RoundingMode::halfEven, smallestExponent);
}

// A 128-bit magnitude can have 39 digits; from 10^38 up this throws std::overflow_error.
Decimal::Decimal(bool negative, UInt128 magnitude)
{
    *this = DecimalArithmetic::make(negative, WideUnsigned(magnitude), 0, DecimalArithmetic::Tail::exact,
                                    RoundingMode::halfEven, smallestExponent);
}

// Gives none both for malformed text and for more than 38 integer digits. A value too small to
// keep is no failure: "1e-50" gives zero.
std::optional<Decimal> Decimal::fromString(std::string_view text)
{
    try {
        return DecimalArithmetic::parse(text);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value)) {
        throw std::invalid_argument("Decimal cannot hold NaN or infinity");
    }
    std::array<char, 64> buffer{};
    // Writes the shortest text that reads back as the same double, so 0.1 becomes exactly 0.1 and
    // not its long binary expansion. Magnitudes from 1e38 up make parse() throw
    // std::overflow_error.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return DecimalArithmetic::parse(std::string_view(buffer.data(), result.ptr)).value();
}

// Turns an absent, non-finite or too large value into none, where fromDouble() throws for the last
// two.
std::optional<Decimal> Decimal::fromStoredDouble(std::optional<double> value)
{
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    try {
        return fromDouble(*value);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

Decimal Decimal::magnitude() const
{
    Decimal result = *this;
    result.m_negative = false;
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    // Zero stays without a sign, because operator<=> compares signs first and would order a
    // negative zero below zero.
    result.m_negative = !isZero() && !m_negative;
    return result;
}

Decimal operator+(const Decimal& lhs, const Decimal& rhs)
{
    return DecimalArithmetic::sum(lhs, rhs.m_negative, rhs);
}

Decimal operator-(const Decimal& lhs, const Decimal& rhs)
{
    return DecimalArithmetic::sum(lhs, !rhs.m_negative, rhs);
}

Decimal operator*(const Decimal& lhs, const Decimal& rhs)
{
    return DecimalArithmetic::product(lhs, rhs);
}

Decimal Decimal::divided(const Decimal& divisor, int scale, RoundingMode mode) const
{
    return DecimalArithmetic::quotient(*this, divisor, scale, mode);
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const
{
    return DecimalArithmetic::rounded(*this, scale, mode);
}

std::strong_ordering operator<=>(const Decimal& lhs, const Decimal& rhs)
{
    if (lhs.m_negative != rhs.m_negative) {
        return lhs.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    const auto order = DecimalArithmetic::compareMagnitudes(lhs, rhs);
    // Among negatives the larger magnitude is the smaller number, so comparing 0 with the order
    // reverses it: -2 sorts below -1.
    return lhs.m_negative ? 0 <=> order : order;
}

double Decimal::toDouble() const
{
    // Going through text lets from_chars round once, to the nearest double; scaling the
    // coefficient in binary could round more than once.
    const auto text = description();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Decimal::description() const
{
    if (isZero()) {
        return "0";
    }
    const auto digits = digitsOf(m_coefficient);
    std::string text = m_negative ? "-" : "";
    if (m_exponent >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(m_exponent), '0');
        return text;
    }
    // The number of digits before the point: 12345 with exponent -2 gives 3, hence 123.45. Zero or
    // less means leading zeros are needed: 5 with exponent -3 gives -2, hence 0.005.
    const auto integerLength = static_cast<int>(digits.size()) + m_exponent;
    if (integerLength > 0) {
        const auto split = static_cast<std::size_t>(integerLength);
        text += digits.substr(0, split);
        text += '.';
        text += digits.substr(split);
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-integerLength), '0');
        text += digits;
    }
    return text;
}

// Hashing the fields as stored relies on trailing zeros being stripped: 1.0 and 1.00 are both 1
// with exponent 0. The coefficient goes in as two halves because the hasher takes 64 bits.
std::size_t Decimal::hashValue() const
{
    const std::hash<std::uint64_t> hasher;
    std::size_t seed = hasher(static_cast<std::uint64_t>(m_coefficient));
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(hasher(static_cast<std::uint64_t>(m_coefficient >> 64)));
    mix(static_cast<std::size_t>(m_exponent));
    mix(m_negative ? 1U : 0U);
    return seed;
}

std::ostream& operator<<(std::ostream& stream, const Decimal& value)
{
    return stream << value.description();
}

void to_json(nlohmann::json& json, const Decimal& value)
{
    // A string keeps every digit, where a JSON number may be read back as a double.
    json = value.description();
}

void from_json(const nlohmann::json& json, Decimal& value)
{
    if (json.is_string()) {
        const auto parsed = Decimal::fromString(json.get_ref<const std::string&>());
        if (!parsed) {
            throw JSONCoding::DecodingError("Not a decimal number: " + json.get<std::string>());
        }
        value = *parsed;
    } else if (json.is_number_unsigned()) {
        value = Decimal(json.get<std::uint64_t>());
    } else if (json.is_number_integer()) {
        value = Decimal(json.get<std::int64_t>());
    } else if (json.is_number_float()) {
        // The JSON library has already read this as a double, so digits beyond a double's
        // precision are gone; the string form keeps them.
        value = Decimal::fromDouble(json.get<double>());
    } else {
        throw JSONCoding::DecodingError("Expected a decimal number, found " + std::string(json.type_name()));
    }
}

} // namespace tessavane

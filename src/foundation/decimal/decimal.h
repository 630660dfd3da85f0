#pragma once

#include "foundation/decimal/wide_unsigned.h"

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessavane {

// An exact decimal number: sign, a coefficient of at most 38 decimal digits and a base-10 exponent.
//
// Range: the magnitude stays below 10^38 and keeps at most 38 fraction digits. Results with more than
// 38 significant digits, or digits below 10^-38, are rounded half-even; a result whose integer part
// would need more than 38 digits throws std::overflow_error.
//
// Values are kept normalised (no trailing zeros in the coefficient), so 1.0 and 1.00 are the same value
// in every respect: equality, ordering, hash and text.
//
// Text form (description), fixed because hashes and sync payloads are built from it:
// plain notation, never an exponent; "-" before negative values and no sign otherwise; "0" for zero;
// at least one digit before the point ("0.5"); no leading zeros and no trailing fractional zeros
// ("12.5", "1000", "0.001"). The text is also valid JSON number syntax.
class Decimal {
public:
    enum class RoundingMode {
        halfEven, // ties to the even neighbour ("bankers"): 0.125 -> 0.12, 0.135 -> 0.14
        halfUp,   // ties away from zero: 0.125 -> 0.13, -0.125 -> -0.13
    };

    static constexpr int maxDigits = 38;
    static constexpr int maxScale = 38;

    Decimal() = default;
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
        Decimal(Integer value) // NOLINT: integers convert implicitly, as in `price * 2`
        : Decimal(isBelowZero(value), magnitudeOf(value))
    {
    }

    // Plain or exponent notation: optional sign, digits with an optional point ("12.50", "-.5", "3."),
    // optional exponent ("1e3", "2.5E-4"). No blanks, grouping or other characters. Text with more than
    // 38 significant digits is rounded half-even; out-of-range values and anything else give none.
    static std::optional<Decimal> fromString(std::string_view text);
    // The shortest decimal text that reads back as the same double (at most 17 significant digits), so
    // 0.1 becomes exactly 0.1, not its binary approximation. Throws std::invalid_argument for NaN and
    // infinities and std::overflow_error for magnitudes of 10^38 and above.
    static Decimal fromDouble(double value);
    // A REAL read back from storage: none when absent, NaN, infinite or past what a Decimal holds, so one bad
    // stored figure reads as unknown instead of failing the whole read.
    static std::optional<Decimal> fromStoredDouble(std::optional<double> value);

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_negative; }
    Decimal magnitude() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& lhs, const Decimal& rhs);
    friend Decimal operator-(const Decimal& lhs, const Decimal& rhs);
    friend Decimal operator*(const Decimal& lhs, const Decimal& rhs);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // The quotient rounded to `scale` fraction digits (0...38). Throws std::domain_error for a zero divisor
    // and std::invalid_argument for a scale outside that range.
    Decimal divided(const Decimal& divisor, int scale, RoundingMode mode = RoundingMode::halfEven) const;
    // This value rounded to `scale` fraction digits (0...38); throws std::invalid_argument outside that range.
    Decimal rounded(int scale, RoundingMode mode = RoundingMode::halfEven) const;

    // The nearest double.
    double toDouble() const;
    std::string description() const;

    friend bool operator==(const Decimal& lhs, const Decimal& rhs) = default;
    friend std::strong_ordering operator<=>(const Decimal& lhs, const Decimal& rhs);

    std::size_t hashValue() const;

private:
    Decimal(bool negative, UInt128 magnitude);

    template <std::integral Integer> static constexpr bool isBelowZero(Integer value)
    {
        if constexpr (std::is_signed_v<Integer>) {
            return value < 0;
        } else {
            return false;
        }
    }
    template <std::integral Integer> static UInt128 magnitudeOf(Integer value)
    {
        // Two's complement negation in 128 bits also covers the most negative value of every type.
        const auto wide = static_cast<UInt128>(value);
        return isBelowZero(value) ? UInt128{0} - wide : wide;
    }

    friend class DecimalArithmetic;

    UInt128 m_coefficient = 0;
    int m_exponent = 0;
    bool m_negative = false;
};

std::ostream& operator<<(std::ostream& stream, const Decimal& value);

// JSON form: a string holding description(), so no reader passes the value through a binary double.
// Reading also accepts a JSON number (integers exactly, fractions as fromDouble reads them).
void to_json(nlohmann::json& json, const Decimal& value);
void from_json(const nlohmann::json& json, Decimal& value);

} // namespace tessavane

template <> struct std::hash<tessavane::Decimal> {
    std::size_t operator()(const tessavane::Decimal& value) const noexcept { return value.hashValue(); }
};

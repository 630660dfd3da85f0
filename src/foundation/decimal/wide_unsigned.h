#pragma once

#include <cstddef>
// Below <cstddef>: Qt's moc cannot read <concepts>, which <array> pulls in, as the first standard header.
#include <array>
#include <compare>
#include <cstdint>

namespace tessavane {

__extension__ typedef unsigned __int128 UInt128;

// A fixed 512-bit unsigned integer, room enough for the exact intermediate values of Decimal arithmetic:
// products, aligned sums and scaled dividends of 38-digit operands stay below 10^154.
// Operations that would carry past 512 bits throw std::overflow_error instead of wrapping.
class WideUnsigned {
public:
    static constexpr int maxDecimalDigits = 154;

    WideUnsigned() = default;
    explicit WideUnsigned(UInt128 value);

    // 10^exponent for 0 <= exponent <= maxDecimalDigits.
    static WideUnsigned powerOfTen(int exponent);

    bool isZero() const;
    bool isOdd() const { return (m_limbs[0] & 1U) != 0; }
    bool fitsIn128() const;
    UInt128 low128() const;
    // Number of decimal digits; 0 for zero.
    int digitCount() const;

    WideUnsigned& multiplyBy(std::uint64_t factor);
    WideUnsigned& multiplyByPowerOfTen(int exponent);
    WideUnsigned& add(std::uint64_t value);
    // Divides in place and returns the remainder; divisor must not be zero.
    std::uint64_t divideBy(std::uint64_t divisor);

    friend WideUnsigned operator+(const WideUnsigned& lhs, const WideUnsigned& rhs);
    // Requires lhs >= rhs.
    friend WideUnsigned operator-(const WideUnsigned& lhs, const WideUnsigned& rhs);
    friend WideUnsigned operator*(const WideUnsigned& lhs, const WideUnsigned& rhs);
    friend std::strong_ordering operator<=>(const WideUnsigned& lhs, const WideUnsigned& rhs);
    friend bool operator==(const WideUnsigned& lhs, const WideUnsigned& rhs) = default;

    // Truncating division with remainder; divisor must not be zero.
    static void divide(const WideUnsigned& dividend, const WideUnsigned& divisor, WideUnsigned& quotient,
                       WideUnsigned& remainder);

private:
    static constexpr int limbCount = 8;

    int highestBit() const;
    // Index of the highest non-zero limb plus one; 0 for zero.
    int usedLimbs() const;
    bool bit(int index) const { return ((m_limbs[index / 64] >> (index % 64)) & 1U) != 0; }
    void setBit(int index) { m_limbs[index / 64] |= std::uint64_t{1} << (index % 64); }
    void shiftLeftByOne();

    std::array<std::uint64_t, limbCount> m_limbs{}; // least significant first
};

} // namespace tessavane

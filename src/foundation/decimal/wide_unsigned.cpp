/*
 * Does unsigned arithmetic on eight 64-bit limbs, least significant first, using 128-bit
 * intermediates to catch what each limb passes on. Addition and multiplication throw when a carry
 * would leave the top limb; subtraction and the one-bit shift do not check and depend on their
 * callers. Decimal scaling and digit counting both work in steps of 10^19, and division chooses
 * one of three routes by operand size, with a bit-by-bit loop for the widest.
 */
#include "foundation/decimal/wide_unsigned.h"

#include <algorithm>
#include <stdexcept>

namespace tessavane {
namespace {

// The largest power of ten that fits one limb, so each multiplication or division by it moves 19
// digits at once.
constexpr std::uint64_t tenToThe19 = 10000000000000000000ULL;

// 10^0 ... 10^38, every power of ten below 2^128.
constexpr auto powersOfTen128 = [] {
    std::array<UInt128, 39> powers{};
    UInt128 power = 1;
    for (auto& entry : powers) {
        entry = power;
        // After the last entry this computes 10^39, which wraps modulo 2^128, but the loop ends
        // before that value is stored.
        power *= 10;
    }
    return powers;
}();

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("Decimal intermediate value exceeds 512 bits");
}

} // namespace

WideUnsigned::WideUnsigned(UInt128 value)
{
    m_limbs[0] = static_cast<std::uint64_t>(value);
    m_limbs[1] = static_cast<std::uint64_t>(value >> 64);
}

WideUnsigned WideUnsigned::powerOfTen(int exponent)
{
    return WideUnsigned(1).multiplyByPowerOfTen(exponent);
}

bool WideUnsigned::isZero() const
{
    for (const auto limb : m_limbs) {
        if (limb != 0) {
            return false;
        }
    }
    return true;
}

bool WideUnsigned::fitsIn128() const
{
    for (int index = 2; index < limbCount; ++index) {
        if (m_limbs[index] != 0) {
            return false;
        }
    }
    return true;
}

UInt128 WideUnsigned::low128() const
{
    // Higher limbs are ignored, so this equals the whole value only when fitsIn128() holds.
    return (static_cast<UInt128>(m_limbs[1]) << 64) | m_limbs[0];
}

int WideUnsigned::usedLimbs() const
{
    int used = limbCount;
    while (used > 0 && m_limbs[used - 1] == 0) {
        --used;
    }
    return used;
}

int WideUnsigned::digitCount() const
{
    if (fitsIn128()) {
        const auto value = low128();
        // The powers of ten up to the value, none for zero.
        return static_cast<int>(std::upper_bound(powersOfTen128.begin(), powersOfTen128.end(), value) -
                                powersOfTen128.begin());
    }
    WideUnsigned rest = *this;
    int digits = 0;
    // While at least 20 digits remain, dividing by 10^19 drops exactly 19 of them and leaves a
    // non-zero rest. 10^40 goes to 10^21 and then 100, so 38 + 3 = 41 digits.
    while (!rest.fitsIn128() || rest.low128() >= tenToThe19) {
        rest.divideBy(tenToThe19);
        digits += 19;
    }
    for (auto value = rest.low128(); value != 0; value /= 10) {
        ++digits;
    }
    return digits;
}

WideUnsigned& WideUnsigned::multiplyBy(std::uint64_t factor)
{
    // Limbs above the highest used one stay zero but for the last carry.
    const int used = usedLimbs();
    UInt128 carry = 0;
    for (int index = 0; index < used; ++index) {
        // Cannot overflow: the largest product of two limbs plus a full 64-bit carry is still
        // below 2^128.
        const UInt128 product = static_cast<UInt128>(m_limbs[index]) * factor + carry;
        m_limbs[index] = static_cast<std::uint64_t>(product);
        carry = product >> 64;
    }
    if (carry != 0) {
        if (used == limbCount) {
            throwOverflow();
        }
        m_limbs[used] = static_cast<std::uint64_t>(carry);
    }
    return *this;
}

WideUnsigned& WideUnsigned::multiplyByPowerOfTen(int exponent)
{
    // Without the lower bound a negative exponent would skip both loops and multiply by 1. The
    // upper bound is the largest power of ten below 2^512; the product itself can still overflow,
    // which multiplyBy reports.
    if (exponent < 0 || exponent > maxDecimalDigits) {
        throwOverflow();
    }
    for (; exponent >= 19; exponent -= 19) {
        multiplyBy(tenToThe19);
    }
    // The remaining exponent is at most 18, so the factor fits 64 bits. An exponent of 40 takes
    // two passes above and a factor of 100 here.
    std::uint64_t factor = 1;
    for (; exponent > 0; --exponent) {
        factor *= 10;
    }
    return multiplyBy(factor);
}

WideUnsigned& WideUnsigned::add(std::uint64_t value)
{
    UInt128 carry = value;
    for (auto& limb : m_limbs) {
        if (carry == 0) {
            break;
        }
        const UInt128 sum = static_cast<UInt128>(limb) + carry;
        limb = static_cast<std::uint64_t>(sum);
        carry = sum >> 64;
    }
    if (carry != 0) {
        throwOverflow();
    }
    return *this;
}

std::uint64_t WideUnsigned::divideBy(std::uint64_t divisor)
{
    UInt128 remainder = 0;
    // Runs from the top limb down, as in long division. The remainder stays below the divisor, so
    // shifting it by 64 loses nothing and each partial quotient fits one limb. A zero value makes
    // no pass and returns 0.
    for (int index = usedLimbs() - 1; index >= 0; --index) {
        const UInt128 current = (remainder << 64) | m_limbs[index];
        m_limbs[index] = static_cast<std::uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    return static_cast<std::uint64_t>(remainder);
}

WideUnsigned operator+(const WideUnsigned& lhs, const WideUnsigned& rhs)
{
    WideUnsigned sum;
    UInt128 carry = 0;
    for (int index = 0; index < WideUnsigned::limbCount; ++index) {
        const UInt128 total = static_cast<UInt128>(lhs.m_limbs[index]) + rhs.m_limbs[index] + carry;
        sum.m_limbs[index] = static_cast<std::uint64_t>(total);
        carry = total >> 64;
    }
    if (carry != 0) {
        throwOverflow();
    }
    return sum;
}

WideUnsigned operator-(const WideUnsigned& lhs, const WideUnsigned& rhs)
{
    WideUnsigned difference;
    std::uint64_t borrow = 0;
    for (int index = 0; index < WideUnsigned::limbCount; ++index) {
        const std::uint64_t left = lhs.m_limbs[index];
        const std::uint64_t right = rhs.m_limbs[index];
        difference.m_limbs[index] = left - right - borrow;
        // Compares the original limbs, because the difference has already wrapped. Equal limbs
        // borrow again only if one was owed: in 2^64 - 1 the low limb wraps to all ones and the
        // next becomes 1 - 0 - 1 = 0. A borrow left after the top limb is dropped, hence the need
        // for lhs >= rhs.
        borrow = (left < right || (left == right && borrow != 0)) ? 1 : 0;
    }
    return difference;
}

WideUnsigned operator*(const WideUnsigned& lhs, const WideUnsigned& rhs)
{
    WideUnsigned product;
    for (int left = 0; left < WideUnsigned::limbCount; ++left) {
        if (lhs.m_limbs[left] == 0) {
            continue;
        }
        UInt128 carry = 0;
        for (int right = 0; right < WideUnsigned::limbCount; ++right) {
            const UInt128 partial = static_cast<UInt128>(lhs.m_limbs[left]) * rhs.m_limbs[right];
            // Columns past the top limb must be zero. The loop goes on instead of stopping, since
            // a higher limb of rhs may still be non-zero.
            if (left + right >= WideUnsigned::limbCount) {
                if (partial != 0 || carry != 0) {
                    throwOverflow();
                }
                continue;
            }
            // At most (2^64 - 1)^2 + 2 * (2^64 - 1), which is exactly 2^128 - 1.
            const UInt128 total = partial + product.m_limbs[left + right] + carry;
            product.m_limbs[left + right] = static_cast<std::uint64_t>(total);
            carry = total >> 64;
        }
        // Catches the carry out of the lowest row, which has no column past the top limb; later
        // rows meet theirs inside the loop.
        if (carry != 0) {
            throwOverflow();
        }
    }
    return product;
}

std::strong_ordering operator<=>(const WideUnsigned& lhs, const WideUnsigned& rhs)
{
    for (int index = WideUnsigned::limbCount - 1; index >= 0; --index) {
        if (lhs.m_limbs[index] != rhs.m_limbs[index]) {
            return lhs.m_limbs[index] <=> rhs.m_limbs[index];
        }
    }
    return std::strong_ordering::equal;
}

int WideUnsigned::highestBit() const
{
    for (int index = limbCount - 1; index >= 0; --index) {
        if (m_limbs[index] != 0) {
            // The builtin is undefined for zero, so the check above must come first. For 2^64,
            // limb 1 holds 1 with 63 leading zeros: 64 + 63 - 63 = 64.
            return index * 64 + 63 - __builtin_clzll(m_limbs[index]);
        }
    }
    return -1;
}

void WideUnsigned::shiftLeftByOne()
{
    // Works downwards so that each limb takes its lower neighbour's top bit before that neighbour
    // is shifted.
    for (int index = limbCount - 1; index > 0; --index) {
        m_limbs[index] = (m_limbs[index] << 1) | (m_limbs[index - 1] >> 63);
    }
    m_limbs[0] <<= 1;
}

void WideUnsigned::divide(const WideUnsigned& dividend, const WideUnsigned& divisor, WideUnsigned& quotient,
                          WideUnsigned& remainder)
{
    if (divisor.isZero()) {
        throw std::domain_error("division by zero");
    }
    if (divisor.usedLimbs() == 1) {
        const auto divisorLimb = divisor.m_limbs[0];
        quotient = dividend;
        remainder = WideUnsigned(quotient.divideBy(divisorLimb));
        return;
    }
    if (dividend.fitsIn128()) {
        const auto left = dividend.low128();
        const auto right = divisor.low128();
        // The divisor may be wider than 128 bits, and then its low half may even be zero. It
        // exceeds the dividend in that case, so the quotient is 0 and the dividend is the
        // remainder.
        quotient = WideUnsigned(divisor.fitsIn128() ? left / right : 0);
        remainder = WideUnsigned(divisor.fitsIn128() ? left % right : left);
        return;
    }
    // Both outputs are cleared before the operands are read, so on this path neither may be the
    // same object as an operand.
    quotient = WideUnsigned();
    remainder = WideUnsigned();
    // Schoolbook binary division for the rare operands wider than 128 bits.
    for (int index = dividend.highestBit(); index >= 0; --index) {
        // The remainder never exceeds the dividend bits read so far, so no set bit is shifted out.
        remainder.shiftLeftByOne();
        if (dividend.bit(index)) {
            remainder.m_limbs[0] |= 1U;
        }
        // The remainder was below the divisor before the shift, so it is now below twice the
        // divisor and one subtraction is enough.
        if (remainder >= divisor) {
            remainder = remainder - divisor;
            quotient.setBit(index);
        }
    }
}

} // namespace tessavane

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessavane {

// A 128-bit count of nanoseconds since 1970: every instant from year 1 to 9999 fits, where a 64-bit count ends in
// 2262. Integers and system_clock values convert in implicitly; back out only explicitly, so an expression mixing a
// Timestamp with system_clock::now() always widens to the Timestamp and never narrows.
class TimestampTicks {
public:
    constexpr TimestampTicks() = default;
    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    constexpr TimestampTicks(Integer value)
        : m_value(value)
    {
    }

    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    constexpr explicit operator Integer() const
    {
        return static_cast<Integer>(m_value);
    }
    constexpr explicit operator double() const { return static_cast<double>(m_value); }

    // The high and low 64 bits.
    constexpr std::int64_t high() const { return static_cast<std::int64_t>(m_value >> 64); }
    constexpr std::int64_t low() const { return static_cast<std::int64_t>(m_value); }

    friend constexpr bool operator==(TimestampTicks, TimestampTicks) = default;
    friend constexpr auto operator<=>(TimestampTicks, TimestampTicks) = default;

    constexpr TimestampTicks operator-() const { return fromWide(-m_value); }
    constexpr TimestampTicks operator+() const { return *this; }
    friend constexpr TimestampTicks operator+(TimestampTicks a, TimestampTicks b)
    {
        return fromWide(a.m_value + b.m_value);
    }
    friend constexpr TimestampTicks operator-(TimestampTicks a, TimestampTicks b)
    {
        return fromWide(a.m_value - b.m_value);
    }
    friend constexpr TimestampTicks operator*(TimestampTicks a, TimestampTicks b)
    {
        return fromWide(a.m_value * b.m_value);
    }
    friend constexpr TimestampTicks operator/(TimestampTicks a, TimestampTicks b)
    {
        return fromWide(a.m_value / b.m_value);
    }
    friend constexpr TimestampTicks operator%(TimestampTicks a, TimestampTicks b)
    {
        return fromWide(a.m_value % b.m_value);
    }
    constexpr TimestampTicks& operator+=(TimestampTicks other)
    {
        m_value += other.m_value;
        return *this;
    }
    constexpr TimestampTicks& operator-=(TimestampTicks other)
    {
        m_value -= other.m_value;
        return *this;
    }
    constexpr TimestampTicks& operator*=(TimestampTicks other)
    {
        m_value *= other.m_value;
        return *this;
    }
    constexpr TimestampTicks& operator/=(TimestampTicks other)
    {
        m_value /= other.m_value;
        return *this;
    }
    constexpr TimestampTicks& operator%=(TimestampTicks other)
    {
        m_value %= other.m_value;
        return *this;
    }
    constexpr TimestampTicks& operator++()
    {
        ++m_value;
        return *this;
    }
    constexpr TimestampTicks& operator--()
    {
        --m_value;
        return *this;
    }
    constexpr TimestampTicks operator++(int) { return fromWide(m_value++); }
    constexpr TimestampTicks operator--(int) { return fromWide(m_value--); }

    // In decimal, as a 64-bit count would print.
    template <typename Char, typename Traits>
    friend std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& stream, TimestampTicks ticks)
    {
        Char digits[48];
        Char* end = digits + sizeof(digits) / sizeof(Char);
        Char* start = end;
        Wide rest = ticks.m_value;
        do {
            const auto digit = static_cast<int>(rest % 10);
            *--start = static_cast<Char>('0' + (digit < 0 ? -digit : digit));
            rest /= 10;
        } while (rest != 0);
        if (ticks.m_value < 0) {
            *--start = static_cast<Char>('-');
        }
        return stream.write(start, end - start);
    }

private:
    __extension__ using Wide = __int128;
    static constexpr TimestampTicks fromWide(Wide value)
    {
        TimestampTicks ticks;
        ticks.m_value = value;
        return ticks;
    }
    friend struct std::numeric_limits<TimestampTicks>;

    Wide m_value = 0;
};

using Timestamp = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<TimestampTicks, std::nano>>;

} // namespace tessavane

template <> struct std::numeric_limits<tessavane::TimestampTicks> {
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = true;
    static constexpr bool is_exact = true;
    static constexpr tessavane::TimestampTicks min() noexcept
    {
        return tessavane::TimestampTicks::fromWide(std::numeric_limits<tessavane::TimestampTicks::Wide>::min());
    }
    static constexpr tessavane::TimestampTicks lowest() noexcept { return min(); }
    static constexpr tessavane::TimestampTicks max() noexcept
    {
        return tessavane::TimestampTicks::fromWide(std::numeric_limits<tessavane::TimestampTicks::Wide>::max());
    }
};

namespace tessavane {

// std::hash has no 128-bit overload; instants within the 64-bit range hash as their count always did.
std::size_t hashOf(Timestamp instant);

// The one formatter and parser of stored time stamps: UTC with milliseconds when written, lenient when read.
namespace ISO8601 {

std::string string(Timestamp instant);
// This computer's clock (moved by setClockOffset).
Timestamp now();
std::string nowString();
// The stamp of a change that replaces one dated `replaced`: now, or a millisecond after `replaced` when that is not
// earlier than now, so the change always reads as the later one. A `replaced` that does not read is passed over.
std::string stampAfter(std::optional<std::string_view> replaced);
// The same against the given `current` instant: the changes of one edit share its one reading of the clock.
std::string stampAfter(std::optional<std::string_view> replaced, Timestamp current);
// Accepts stamps with or without fractional seconds, then plain days ("2024-05-01", "2024/05/01") at UTC midnight.
std::optional<Timestamp> date(std::optional<std::string_view> text);
std::optional<std::string> calendarString(std::optional<Timestamp> instant);
// A stored "yyyy-MM-dd" day as midnight of the user's own time zone.
std::optional<Timestamp> localDay(std::optional<std::string_view> text);

} // namespace ISO8601

namespace DisplayDate {
// The Gregorian year of the instant in the current time zone.
std::optional<std::string> year(std::optional<Timestamp> instant);
} // namespace DisplayDate

} // namespace tessavane

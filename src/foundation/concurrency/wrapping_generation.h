#pragma once

#include <cstdint>
#include <limits>

namespace tessavane {

// Tells work begun before a change from work begun after it: each change advances the generation, and work that
// finds another generation than the one it began under is superseded. Past its largest value it starts again at 0.
class WrappingGeneration {
public:
    constexpr WrappingGeneration() = default;
    constexpr explicit WrappingGeneration(std::uint64_t value)
        : m_value(value)
    {
    }

    constexpr std::uint64_t value() const { return m_value; }
    constexpr WrappingGeneration next() const
    {
        return WrappingGeneration(m_value == std::numeric_limits<std::uint64_t>::max() ? 0 : m_value + 1);
    }
    constexpr void advance() { *this = next(); }

    friend constexpr bool operator==(WrappingGeneration, WrappingGeneration) = default;

private:
    std::uint64_t m_value = 0;
};

} // namespace tessavane

#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tessavane {

// splitmix64: the same numbers on every platform, unlike the standard distributions, so generated fixtures are
// identical wherever they are made.
class RenderedCardRandom {
public:
    explicit RenderedCardRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t value = m_state;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    }
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(next() % count); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    template <typename Table> const auto& pick(const Table& table) { return table[below(std::size(table))]; }

private:
    std::uint64_t m_state;
};

} // namespace tessavane

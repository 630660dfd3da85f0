#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace tessavane {

// Folds field hashes in declaration order; an absent optional adds its own marker so that "none" and a
// present default value hash apart.
class HashCombiner {
public:
    template <typename Value> HashCombiner& add(const Value& value) { return addHash(std::hash<Value>{}(value)); }

    template <typename Value> HashCombiner& add(const std::optional<Value>& value)
    {
        if (!value) {
            return addHash(absentMarker);
        }
        addHash(presentMarker);
        return add(*value);
    }

    HashCombiner& addHash(std::size_t hash)
    {
        m_seed ^= hash + 0x9e3779b97f4a7c15ULL + (m_seed << 6) + (m_seed >> 2);
        return *this;
    }

    std::size_t value() const { return m_seed; }

private:
    static constexpr std::size_t absentMarker = 0x5bd1e995;
    static constexpr std::size_t presentMarker = 0x27d4eb2f;
    std::size_t m_seed = 0;
};

} // namespace tessavane

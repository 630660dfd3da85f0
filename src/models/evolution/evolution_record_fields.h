/*
 * Compares and hashes a record through the tuple of references its fields() returns, choosing an
 * overload of same or hashOf for each field's type. Optionals, vectors and sets recurse into their
 * elements, texts and typed ids go through EvolutionText, and other types fall back to their own
 * == or std::hash. Nested records re-enter this code by that fallback, since the macros at the end
 * give them both operations. Equality and hash must cover the same fields by the same rules, or
 * equal records could land in different buckets of a hash container.
 */
#pragma once

#include "foundation/ids/typed_id.h"
#include "models/evolution/evolution_text.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// Field-by-field equality and hashing of the evolution records, texts compared as canonically equivalent. Each
// record lists its fields in declaration order with `fields()`.
namespace tessavane::EvolutionRecordFields {

// All overloads are declared before any template body. Without this, a body would miss overloads
// written after it, because argument-dependent lookup does not search this namespace for std types
// or typed ids; an optional vector would then be compared with plain ==.
template <typename T> bool same(const T& lhs, const T& rhs);
template <typename T> bool same(const std::optional<T>& lhs, const std::optional<T>& rhs);
template <typename T> bool same(const std::vector<T>& lhs, const std::vector<T>& rhs);
template <typename Tag> bool same(const TypedID<Tag>& lhs, const TypedID<Tag>& rhs);
// An exact non-template match wins over the generic template, so strings do not reach the bytewise
// == there.
inline bool same(const std::string& lhs, const std::string& rhs)
{
    return EvolutionText::equal(lhs, rhs);
}

template <typename T> std::size_t hashOf(const T& value);
template <typename T> std::size_t hashOf(const std::optional<T>& value);
template <typename T> std::size_t hashOf(const std::vector<T>& values);
template <typename T> std::size_t hashOf(const std::unordered_set<T>& values);
template <typename Tag> std::size_t hashOf(const TypedID<Tag>& id);
// Has to agree with the string form of same: texts it calls equal need equal hashes, which
// std::hash on the bytes would not give.
inline std::size_t hashOf(const std::string& text)
{
    return EvolutionText::hash(text);
}

// The result depends on the order in which values are mixed in. Overflow is harmless because
// unsigned arithmetic wraps.
inline std::size_t combined(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename T> bool same(const T& lhs, const T& rhs)
{
    return lhs == rhs;
}

template <typename T> bool same(const std::optional<T>& lhs, const std::optional<T>& rhs)
{
    // Once presence is known to match, a filled lhs means a filled rhs, so both dereferences are
    // valid; two empty optionals are equal.
    return lhs.has_value() == rhs.has_value() && (!lhs || same(*lhs, *rhs));
}

template <typename T> bool same(const std::vector<T>& lhs, const std::vector<T>& rhs)
{
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (std::size_t index = 0; index < lhs.size(); ++index) {
        if (!same(lhs[index], rhs[index])) {
            return false;
        }
    }
    return true;
}

template <typename Tag> bool same(const TypedID<Tag>& lhs, const TypedID<Tag>& rhs)
{
    return EvolutionText::equal(lhs.rawValue(), rhs.rawValue());
}

template <typename T> std::size_t hashOf(const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        return std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value));
    } else {
        // A nested record needs its std::hash specialization declared before this is instantiated
        // for it.
        return std::hash<T>{}(value);
    }
}

template <typename T> std::size_t hashOf(const std::optional<T>& value)
{
    // Mixing with seed 1 keeps a present value whose own hash is 0 apart from an absent one.
    return value ? combined(1, hashOf(*value)) : 0;
}

template <typename T> std::size_t hashOf(const std::vector<T>& values)
{
    auto seed = std::hash<std::size_t>{}(values.size());
    for (const auto& value : values) {
        seed = combined(seed, hashOf(value));
    }
    return seed;
}

// Sets hash without regard to their iteration order.
template <typename T> std::size_t hashOf(const std::unordered_set<T>& values)
{
    // Equal sets can iterate differently, so element hashes are added, which gives the same sum in
    // any order; combined() would not.
    std::size_t sum = values.size();
    for (const auto& value : values) {
        sum += hashOf(value);
    }
    return sum;
}

template <typename Tag> std::size_t hashOf(const TypedID<Tag>& id)
{
    return EvolutionText::hash(id.rawValue());
}

template <typename... Fields> bool sameFields(const std::tuple<Fields...>& lhs, const std::tuple<Fields...>& rhs)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        // The fold stops at the first field that differs.
        return (same(std::get<I>(lhs), std::get<I>(rhs)) && ...);
    }
    (std::index_sequence_for<Fields...>{});
}

template <typename... Fields> std::size_t hashFields(const std::tuple<Fields...>& fields)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        // The comma fold runs left to right, so reordering fields() changes the hash but not
        // equality.
        std::size_t seed = 0;
        ((seed = combined(seed, hashOf(std::get<I>(fields)))), ...);
        return seed;
    }
    (std::index_sequence_for<Fields...>{});
}

} // namespace tessavane::EvolutionRecordFields

// Equality and std::hash of a record from its `fields()`.
#define TESSAVANE_EVOLUTION_RECORD_EQUALITY(Record)                                                                    \
    friend bool operator==(const Record& lhs, const Record& rhs)                                                       \
    {                                                                                                                  \
        return ::tessavane::EvolutionRecordFields::sameFields(lhs.fields(), rhs.fields());                             \
    }

// Use at global scope with the qualified record name, after the macro for any record nested in
// this one: the stage label comes before the node, and the node before the family.
#define TESSAVANE_EVOLUTION_RECORD_HASH(Record)                                                                        \
    template <> struct std::hash<Record> {                                                                             \
        std::size_t operator()(const Record& value) const                                                              \
        {                                                                                                              \
            return ::tessavane::EvolutionRecordFields::hashFields(value.fields());                                     \
        }                                                                                                              \
    };

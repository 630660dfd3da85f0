#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// A 128-bit universally unique identifier. Captured-photo identities are written upper-case (the standard text
// form); rows the program mints for itself are written lower-case.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    UUID() = default;
    explicit UUID(const Bytes& bytes)
        : m_bytes(bytes)
    {
    }

    // A random version-4 identifier from the system's secure random source.
    static UUID random();
    // A version-7 identifier: the milliseconds since the epoch, then random bits. Rows keyed by such ids are appended
    // to their index instead of landing on a random page of it.
    static UUID timeOrdered();
    // Hyphenated 8-4-4-4-12 hexadecimal text in either letter case; anything else gives none.
    static std::optional<UUID> fromString(std::string_view text);

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;
    // "e621e1f8-c36c-495a-93fc-0c247a3e6e5f".
    std::string lowercasedString() const;

    const Bytes& bytes() const { return m_bytes; }

    friend bool operator==(const UUID&, const UUID&) = default;

private:
    Bytes m_bytes{};
};

} // namespace tessavane

template <> struct std::hash<tessavane::UUID> {
    std::size_t operator()(const tessavane::UUID& uuid) const noexcept
    {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(uuid.bytes().data()), uuid.bytes().size()));
    }
};

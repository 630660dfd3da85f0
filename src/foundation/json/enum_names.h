#pragma once

#include "foundation/json/json_coding.h"

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

template <typename Enum> struct EnumName {
    Enum value;
    std::string_view name;
};

// How decoding words its errors. A rejected value reads "Unknown <what>: <value>", the value as its text, or as
// JSON (a text in quotes) when `unknownAsJSON`, or only "Unknown <what>" when not `showsValue`. A value that is not
// a text reads `notText` when one is given; otherwise it is rejected as unknown, shown as JSON.
struct EnumDecoding {
    std::string_view what;
    std::string_view notText = {};
    bool unknownAsJSON = false;
    bool showsValue = true;
};

// The stored names of an enumeration, from one table; names are exact and case-sensitive.
template <typename Enum, std::size_t Count> class EnumNames {
public:
    constexpr EnumNames(EnumDecoding decoding, const EnumName<Enum> (&names)[Count])
        : m_decoding(decoding)
    {
        for (std::size_t index = 0; index < Count; ++index) {
            m_names[index] = names[index];
        }
    }

    // `otherwise` for a value missing from the table.
    constexpr std::string_view toString(Enum value, std::string_view otherwise = {}) const
    {
        for (const auto& entry : m_names) {
            if (entry.value == value) {
                return entry.name;
            }
        }
        return otherwise;
    }

    constexpr std::optional<Enum> fromString(std::string_view text) const
    {
        for (const auto& entry : m_names) {
            if (entry.name == text) {
                return entry.value;
            }
        }
        return std::nullopt;
    }

    nlohmann::json encode(Enum value) const { return std::string(toString(value)); }

    // Throws JSONCoding::DecodingError as EnumDecoding describes.
    Enum decode(const nlohmann::json& json) const
    {
        if (!json.is_string()) {
            if (!m_decoding.notText.empty()) {
                throw JSONCoding::DecodingError(std::string(m_decoding.notText));
            }
            throw unknown(json.dump());
        }
        const auto& text = json.get_ref<const std::string&>();
        if (const auto value = fromString(text)) {
            return *value;
        }
        throw unknown(m_decoding.unknownAsJSON ? json.dump() : text);
    }

    // A stored text that must name a value; throws JSONCoding::DecodingError "Unknown <what>: <text>" (or as
    // EnumDecoding words it).
    Enum decodeText(std::string_view text) const
    {
        if (const auto value = fromString(text)) {
            return *value;
        }
        throw unknown(std::string(text));
    }

    constexpr const std::array<EnumName<Enum>, Count>& entries() const { return m_names; }
    // The values in table order.
    constexpr std::array<Enum, Count> values() const
    {
        std::array<Enum, Count> values{};
        for (std::size_t index = 0; index < Count; ++index) {
            values[index] = m_names[index].value;
        }
        return values;
    }

private:
    JSONCoding::DecodingError unknown(const std::string& shown) const
    {
        const std::string message = "Unknown " + std::string(m_decoding.what);
        return JSONCoding::DecodingError(m_decoding.showsValue ? message + ": " + shown : message);
    }

    EnumDecoding m_decoding;
    std::array<EnumName<Enum>, Count> m_names{};
};

// `enumNames<Kind>({"kind"}, {{Kind::a, "a"}, ...})`, the count taken from the table.
template <typename Enum, std::size_t Count>
constexpr EnumNames<Enum, Count> enumNames(EnumDecoding decoding, const EnumName<Enum> (&names)[Count])
{
    return EnumNames<Enum, Count>(decoding, names);
}

} // namespace tessavane

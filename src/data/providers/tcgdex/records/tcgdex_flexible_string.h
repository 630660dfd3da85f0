#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace tessavane {

class TCGdexJSONReader;

// A value the API sends either as a JSON integer or as a JSON string ("localId", attack "damage"). The two cases
// never compare equal: the integer 25 differs from the text "25", and a text keeps its leading zeros.
struct TCGdexFlexibleString {
    std::variant<std::int64_t, std::string> value;

    // A JSON integer gives the integer case, a JSON string the text case; anything else fails as the text read
    // fails ("typeMismatch String path=localId").
    static TCGdexFlexibleString decode(const TCGdexJSONReader& reader);

    bool isInteger() const { return std::holds_alternative<std::int64_t>(value); }
    // The integer in decimal digits, the text unchanged.
    std::string text() const;

    friend bool operator==(const TCGdexFlexibleString&, const TCGdexFlexibleString&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::TCGdexFlexibleString> {
    std::size_t operator()(const tessavane::TCGdexFlexibleString& flexible) const noexcept
    {
        // The case goes in before the payload, as equality compares it first.
        const auto payload = flexible.isInteger() ? std::hash<std::int64_t>{}(std::get<std::int64_t>(flexible.value))
                                                  : std::hash<std::string>{}(std::get<std::string>(flexible.value));
        return std::hash<std::size_t>{}(flexible.value.index()) * 31u + payload;
    }
};

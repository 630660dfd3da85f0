#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The application's strings table: key -> text, or key -> {"one": ..., "other": ...} for texts whose wording
// depends on a count (any of ICU's plural keywords may be given; "other" is the fallback).
class StringsTable {
public:
    StringsTable() = default;
    // Anything but a JSON object gives an empty table.
    explicit StringsTable(nlohmann::json entries);

    // The entry's text; a plural entry gives the variant the current locale's plural rules choose for the count
    // ("other" without a count). None when the key is missing or its entry has no usable text.
    std::optional<std::string> entry(std::string_view key, std::optional<std::int64_t> count = std::nullopt) const;

    // The table every lookup uses: the embedded "strings/en.json" unless a test put another in its place.
    static std::shared_ptr<const StringsTable> current();
    // Tests only: replaces the current table; nullptr restores the embedded one.
    static void setCurrentForTesting(std::shared_ptr<const StringsTable> table);

private:
    nlohmann::json m_entries = nlohmann::json::object();
};

} // namespace tessavane

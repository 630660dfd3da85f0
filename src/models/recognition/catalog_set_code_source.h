#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tessavane {

// One row of the catalog's sets as input of the set code index. Lives only while an index is built.
struct CatalogSetCodeSource {
    // Rows with an empty identifier are not used.
    std::string setID;
    std::string setTitle;
    std::optional<std::string> abbreviation;
    std::optional<std::string> setCode;
    std::optional<std::string> providerSetID;
    std::optional<std::string> language;
    // The set's abbreviation per language code.
    std::map<std::string, std::string> languageAbbreviations;
    // The set's stored metadata document, from which the index takes codes and missing card counts.
    std::optional<std::string> metadataJSON;
    std::optional<std::int64_t> printedTotal;
    std::optional<std::int64_t> catalogTotal;
    std::optional<std::int64_t> secretCount;

    std::size_t hashValue() const;

    friend bool operator==(const CatalogSetCodeSource&, const CatalogSetCodeSource&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CatalogSetCodeSource> {
    std::size_t operator()(const tessavane::CatalogSetCodeSource& value) const noexcept { return value.hashValue(); }
};

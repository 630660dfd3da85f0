#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane {

// A set's card counts as a source or the stored set metadata states them.
struct CatalogSetCardCounts {
    // The number after the slash printed on the cards.
    std::optional<std::int64_t> printedTotal;
    // Every card the source knows, secret cards included.
    std::optional<std::int64_t> knownTotal;
    // Cards numbered beyond the printed total.
    std::optional<std::int64_t> secretCount;
    std::optional<std::int64_t> reverseCount;
    std::optional<std::int64_t> holoCount;
    std::optional<std::int64_t> normalCount;
    std::optional<std::int64_t> firstEditionCount;

    // Derives the secret count from the two totals when none is given.
    static CatalogSetCardCounts make(std::optional<std::int64_t> printedTotal, std::optional<std::int64_t> knownTotal,
                                     std::optional<std::int64_t> secretCount = std::nullopt,
                                     std::optional<std::int64_t> reverseCount = std::nullopt,
                                     std::optional<std::int64_t> holoCount = std::nullopt,
                                     std::optional<std::int64_t> normalCount = std::nullopt,
                                     std::optional<std::int64_t> firstEditionCount = std::nullopt);

    // Reads the counts out of a set's stored metadata JSON; unusable input gives absent counts, never an error.
    static CatalogSetCardCounts parseStoredMetadata(std::optional<std::string_view> json);

    // max(0, known - printed) when both are present.
    static std::optional<std::int64_t> derivedSecretCount(std::optional<std::int64_t> printedTotal,
                                                          std::optional<std::int64_t> knownTotal);

    friend bool operator==(const CatalogSetCardCounts&, const CatalogSetCardCounts&) = default;
};

} // namespace tessavane

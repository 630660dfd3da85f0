#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_ingest/catalog_artwork_reference.h"
#include "models/catalog_ingest/catalog_set_card_counts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessavane {

struct CatalogIngestSeries {
    std::string providerID;
    std::string name;
    std::optional<std::string> logoURL;
    std::optional<std::string> language;

    friend bool operator==(const CatalogIngestSeries&, const CatalogIngestSeries&) = default;
};

// Everything a source states about one set except its resolved artwork.
struct CatalogIngestSetData {
    std::string providerID;
    // A placeholder when the source names no series: "unknown", the empty text, or "user-created".
    std::string seriesProviderID;
    std::string name;
    std::optional<std::string> logoURL;
    std::optional<std::string> symbolURL;
    std::optional<Timestamp> releaseDate;
    std::optional<std::int64_t> officialCardCount;
    std::optional<std::int64_t> totalCardCount;
    std::optional<std::int64_t> reverseCardCount;
    std::optional<std::int64_t> holoCardCount;
    std::optional<std::int64_t> normalCardCount;
    std::optional<std::int64_t> firstEditionCardCount;
    std::optional<bool> standardLegal;
    std::optional<bool> expandedLegal;
    std::optional<std::string> rawJSON;
    std::optional<std::string> officialAbbreviation;
    std::optional<std::string> tcgOnlineCode;
    std::optional<std::string> language;
    // Ordered by key, so equality does not depend on the order the source listed them in.
    std::map<std::string, std::string> languageAbbreviations;

    friend bool operator==(const CatalogIngestSetData&, const CatalogIngestSetData&) = default;
};

struct CatalogIngestSet : CatalogIngestSetData {
    CatalogArtworkReference artwork;

    CatalogIngestSet() = default;
    // Without an artwork the logo and symbol addresses become the artwork's logo and symbol.
    explicit CatalogIngestSet(CatalogIngestSetData data, std::optional<CatalogArtworkReference> artwork = std::nullopt);

    // Derived on every read from the six counts.
    CatalogSetCardCounts cardCounts() const;

    friend bool operator==(const CatalogIngestSet&, const CatalogIngestSet&) = default;
};

} // namespace tessavane

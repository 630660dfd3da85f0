#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_ingest/catalog_artwork_reference.h"
#include "models/catalog_ingest/catalog_ingest_card_parts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Everything a source states about one card except its resolved artwork; values arrive as the source settled
// them, the record normalises nothing.
struct CatalogIngestCardData {
    std::string providerID;
    // Empty when the source named no set.
    std::string setProviderID;
    std::string name;
    std::string localID;
    std::optional<std::string> imageURL;
    std::optional<std::string> category;
    std::optional<std::string> rarity;
    std::optional<std::string> illustrator;
    std::optional<std::int64_t> hp;
    std::optional<std::string> stage;
    std::vector<std::string> types;
    std::optional<std::string> evolveFrom;
    std::optional<std::string> description;
    std::optional<std::int64_t> retreat;
    std::optional<std::string> regulationMark;
    std::vector<std::int64_t> dexIDs;
    std::optional<std::string> suffix;
    std::vector<CatalogIngestAttack> attacks;
    std::vector<CatalogIngestAbility> abilities;
    std::vector<CatalogIngestTypedValue> weaknesses;
    std::vector<CatalogIngestTypedValue> resistances;
    CatalogIngestVariants variants;
    std::optional<Timestamp> releaseDate;
    std::optional<Timestamp> updatedAt;
    // False for the short entries of set listings and searches.
    bool isFullyHydrated = false;
    std::optional<std::string> rawJSON;
    std::optional<std::string> primarySubtype;
    std::vector<std::string> subtypes;
    std::optional<std::string> setName;
    std::optional<std::string> setLogoURL;
    std::optional<std::string> setSymbolURL;
    std::optional<std::int64_t> setPrintedTotal;
    std::optional<std::int64_t> setKnownTotal;
    std::optional<std::string> rulesText;
    std::optional<std::string> level;
    std::optional<std::string> energyType;
    std::optional<std::string> trainerType;
    std::optional<bool> standardLegal;
    std::optional<bool> expandedLegal;
    // Code of the catalog language the record was fetched in.
    std::optional<std::string> language;
    std::optional<std::string> itemName;
    std::optional<std::string> itemEffect;

    friend bool operator==(const CatalogIngestCardData&, const CatalogIngestCardData&) = default;
};

// One card as a catalog source hands it over.
struct CatalogIngestCard : CatalogIngestCardData {
    CatalogArtworkReference artwork;

    CatalogIngestCard() = default;
    // Without an artwork the image address becomes the large picture and nothing else.
    explicit CatalogIngestCard(CatalogIngestCardData data,
                               std::optional<CatalogArtworkReference> artwork = std::nullopt);

    friend bool operator==(const CatalogIngestCard&, const CatalogIngestCard&) = default;
};

} // namespace tessavane

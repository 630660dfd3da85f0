#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

struct CatalogIngestType {
    std::string providerID;
    std::string name;

    friend bool operator==(const CatalogIngestType&, const CatalogIngestType&) = default;
};

struct CatalogIngestRarity {
    std::string providerID;
    std::string name;

    friend bool operator==(const CatalogIngestRarity&, const CatalogIngestRarity&) = default;
};

// One localized label a source uses for a canonical taxonomy value.
struct CatalogIndexedAlias {
    std::string canonical;
    // Catalog language code.
    std::string language;
    std::string localized;

    friend bool operator==(const CatalogIndexedAlias&, const CatalogIndexedAlias&) = default;
};

// A source's vocabularies in one catalog language; an empty list means the source gave nothing for that facet.
struct CatalogTaxonomy {
    std::vector<CatalogIngestType> tcgTypes;
    std::vector<CatalogIngestRarity> rarities;
    std::vector<std::string> categories;
    std::vector<std::string> illustrators;
    std::vector<std::string> stages;
    std::vector<std::int64_t> hpValues;
    std::vector<std::int64_t> retreatCosts;
    std::vector<std::int64_t> dexIDs;
    std::vector<std::string> energyTypes;
    std::vector<std::string> regulationMarks;
    std::vector<std::string> suffixes;
    std::vector<std::string> trainerTypes;
    std::vector<std::string> variants;
    std::vector<CatalogIndexedAlias> typeAliases;
    std::vector<CatalogIndexedAlias> energyTypeAliases;
    std::vector<CatalogIndexedAlias> stageAliases;
    std::vector<CatalogIndexedAlias> categoryAliases;
    std::vector<CatalogIndexedAlias> trainerTypeAliases;
};

// The fixed display order of the eleven energy types.
namespace CatalogTypeDisplay {

inline constexpr std::array<std::string_view, 11> energyWheel{
    "Grass", "Fire", "Water", "Lightning", "Psychic", "Fighting", "Darkness", "Metal", "Fairy", "Dragon", "Colorless",
};

// Position from 1 by exact comparison; every other name sorts after them at 1000.
int order(std::string_view typeName);

} // namespace CatalogTypeDisplay

} // namespace tessavane

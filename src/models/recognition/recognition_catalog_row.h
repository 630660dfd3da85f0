#pragma once

#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One catalog card as the recognition queries return it: the printed facts a scan is compared with, joined with
// the names and codes of its set and series.
struct RecognitionCatalogRow {
    CardID id;
    std::string name;
    // As the catalog stores it, letters and prefixes included.
    std::optional<std::string> collectorNumber;
    std::optional<std::int64_t> setTotal;
    std::optional<std::int64_t> hp;
    std::optional<std::string> regulationCode;
    std::optional<std::string> illustratorName;
    std::vector<std::string> attackNames;
    std::vector<std::string> abilityNames;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> rarityName;
    std::optional<std::string> smallImageURL;
    std::optional<std::string> largeImageURL;
    // As the catalog provider writes it ("Pokémon", "Trainer", "Energy").
    std::optional<std::string> supertype;
    std::optional<std::string> stage;
    std::optional<std::string> primarySubtype;
    std::vector<std::string> tcgTypeNames;
    std::optional<SetID> setID;
    std::optional<std::string> setAbbreviation;
    std::optional<std::string> setCode;
    std::optional<std::string> providerSetID;

    // The code of the first type name that classifies ("fire"); none when no name does.
    std::optional<std::string> primaryTypeCode() const;

    // Every field in declaration order.
    std::size_t hashValue() const;

    friend bool operator==(const RecognitionCatalogRow&, const RecognitionCatalogRow&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::RecognitionCatalogRow> {
    std::size_t operator()(const tessavane::RecognitionCatalogRow& row) const noexcept { return row.hashValue(); }
};

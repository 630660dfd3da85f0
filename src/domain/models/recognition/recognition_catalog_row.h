/*
 * Plain data about one card, with the details of its set held in the same row. Nothing here checks
 * or normalises a value, and equality compares every field exactly, including the order of the
 * attack and type names.
 */
#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A catalog card as the recognition engine ranks it.
struct RecognitionCatalogRow {
    CardID id;
    std::string name;
    // Text and not a number, so "007" and "7" compare as different.
    std::optional<std::string> collectorNumber;
    std::optional<std::int64_t> setTotal;
    std::optional<std::int64_t> hp;
    std::optional<std::string> regulationCode;
    std::optional<std::string> illustratorName;
    std::vector<std::string> attackNames;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> rarityName;
    std::optional<std::string> smallImageURL;
    std::optional<std::string> largeImageURL;
    std::optional<std::string> supertype;
    std::optional<std::string> stage;
    std::optional<std::string> primarySubtype;
    std::vector<std::string> tcgTypeNames;
    // Can be empty while setName is filled, so a row may name a set without identifying it.
    std::optional<SetID> setID;
    std::optional<std::string> setAbbreviation;
    std::optional<std::string> setCode;
    std::optional<std::string> providerSetID;

    friend bool operator==(const RecognitionCatalogRow&, const RecognitionCatalogRow&) = default;
};

} // namespace tessavane

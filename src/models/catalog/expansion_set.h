#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// A catalog set as the user sees it: effective values (the user's override applied) with the provider's own
// values kept beside them for the set editor.
struct ExpansionSet {
    SetID id;
    std::string provider;
    std::string providerSetID;
    SeriesID seriesID;
    std::string seriesName;
    std::string name;
    std::optional<std::string> printedName;
    std::optional<std::string> abbreviation;
    std::optional<std::string> setCode;
    std::optional<ImageID> symbolImageID;
    std::optional<ImageID> logoImageID;
    std::optional<std::string> logoRemoteURL;
    std::optional<std::string> symbolRemoteURL;
    std::optional<Timestamp> releaseDate;
    std::optional<std::int64_t> officialCardCount;
    std::optional<std::int64_t> totalKnownCardCount;
    std::optional<std::int64_t> secretCardCount;
    std::optional<std::string> language;
    std::optional<std::string> region;
    std::optional<std::string> expansionType;
    std::optional<std::string> regulationEra;
    std::optional<bool> standardLegal;
    std::optional<bool> expandedLegal;
    std::optional<bool> unlimitedLegal;
    std::optional<Timestamp> lastSynchronizedAt;
    std::int64_t localCardCount = 0;
    std::string providerName;
    std::optional<Timestamp> providerReleaseDate;
    std::optional<SeriesID> providerSeriesID;
    std::string providerSeriesName;
    std::optional<std::int64_t> providerOfficialCardCount;
    std::optional<std::string> localLogoRelativePath;
    bool hasLocalOverrides = false;
    std::optional<Timestamp> overrideUpdatedAt;

    // A logo file chosen by the user, unless its path is blank.
    bool hasLocalLogoOverride() const;
    // The user's logo (trimmed) when there is one, else the image store's set-logo path.
    std::string artworkRelativePath() const;
    // A user's logo suppresses every provider download of the set logo.
    std::optional<std::string> providerLogoFetchURL() const;
    bool allowsProviderLogoRemoteFetch() const { return providerLogoFetchURL().has_value(); }

    friend bool operator==(const ExpansionSet&, const ExpansionSet&) = default;
};

} // namespace tessavane

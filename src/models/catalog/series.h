/*
 * A plain value record whose comparison is member by member, so two copies of one series differ as
 * soon as a count or the synchronization time does.
 */
#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// A catalog series; the two counts follow the sets' effective series (override first).
struct Series {
    SeriesID id;
    std::string provider;
    std::string providerSeriesID;
    std::string name;
    std::optional<std::string> abbreviation;
    std::optional<ImageID> logoImageID;
    std::optional<std::string> logoRemoteURL;
    std::optional<std::string> releaseEra;
    std::optional<Timestamp> startDate;
    std::optional<Timestamp> endDate;
    std::optional<std::string> language;
    std::optional<std::string> region;
    std::optional<Timestamp> lastSynchronizedAt;
    // Zero is also the default, so a record whose counts were not filled in looks like a series
    // without sets or cards.
    std::int64_t setCount = 0;
    std::int64_t cardCount = 0;

    friend bool operator==(const Series&, const Series&) = default;
};

} // namespace tessavane

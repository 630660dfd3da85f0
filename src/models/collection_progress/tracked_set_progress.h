#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The display row of one tracked set, in its goal's completion mode; identified by its set.
struct TrackedSetProgress {
    SetID setID;
    std::string name;
    // May be empty.
    std::string seriesName;
    std::int64_t owned = 0;
    std::int64_t total = 0;
    // Completed fraction from 0 to 1.
    Decimal percentage;
    std::optional<std::string> logoRemoteURL;
    // Relative to the storage root.
    std::string artworkRelativePath;
    bool allowsProviderLogoRemoteFetch = false;
    // The set's local-override time as ISO-8601 text, or empty: changes whenever the logo must be reloaded.
    std::string reloadToken;

    friend bool operator==(const TrackedSetProgress&, const TrackedSetProgress&) = default;
};

} // namespace tessavane

#pragma once

#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// Facts about the main database shown on the settings page and the dashboard; never stored.
struct DatabaseInformation {
    // PRAGMA user_version.
    std::int64_t schemaVersion = 0;
    std::optional<Timestamp> createdAt;
    std::string applicationVersion = "1.0.0";
    // Official counts: rows whose provider is "user" are left out.
    std::int64_t catalogCardCount = 0;
    std::int64_t setCount = 0;
    std::int64_t seriesCount = 0;
    std::optional<Timestamp> lastCatalogUpdate;
    std::optional<Timestamp> lastPricingUpdate;
    std::int64_t imageCacheByteCount = 0;

    friend bool operator==(const DatabaseInformation&, const DatabaseInformation&) = default;
};

} // namespace tessavane

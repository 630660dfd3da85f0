#pragma once

#include "models/catalog/catalog_language.h"

#include <optional>
#include <string>

namespace tessavane {

// One card search put to a catalog source.
struct CatalogCardSearchQuery {
    CatalogLanguage language = defaultCatalogLanguage;
    std::optional<std::string> name;
    std::optional<std::string> collectorNumber;
    // The name must match whole rather than in part.
    bool exactName = false;
    int limit = 0;

    friend bool operator==(const CatalogCardSearchQuery&, const CatalogCardSearchQuery&) = default;
};

// The counters a source reports for one catalog sync session.
struct CatalogProviderSyncMetrics {
    int successfulRequests = 0;
    int retries = 0;

    friend bool operator==(const CatalogProviderSyncMetrics&, const CatalogProviderSyncMetrics&) = default;
};

} // namespace tessavane

#pragma once

#include "models/catalog_ingest/catalog_ingest_card.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The ordered, duplicate-free subtypes the catalog keeps for an ingested card; the first is its primary subtype.
struct CardSubtypeResolver {
    // The source's primary subtype and subtypes, else the derived one; duplicates dropped by folded form.
    static std::vector<std::string> subtypes(const CatalogIngestCard& card);
    // A subtype from the card's family and texts, for sources that give none.
    static std::optional<std::string> derivedSubtype(const CatalogIngestCard& card);
};

} // namespace tessavane

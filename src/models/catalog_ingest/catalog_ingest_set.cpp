/*
 * Builds a set, filling a missing artwork from the already initialised base, and groups its counts
 * on request.
 */
#include "models/catalog_ingest/catalog_ingest_set.h"

namespace tessavane {

CatalogIngestSet::CatalogIngestSet(CatalogIngestSetData data, std::optional<CatalogArtworkReference> givenArtwork)
    : CatalogIngestSetData(std::move(data))
    , artwork(givenArtwork ? std::move(*givenArtwork) : CatalogArtworkReference{.logo = logoURL, .symbol = symbolURL})
{
}

CatalogSetCardCounts CatalogIngestSet::cardCounts() const
{
    // The empty third argument is the secret count, which make then derives from the two totals.
    // The arguments share one type, so a swapped order would still compile.
    return CatalogSetCardCounts::make(officialCardCount, totalCardCount, std::nullopt, reverseCardCount, holoCardCount,
                                      normalCardCount, firstEditionCardCount);
}

} // namespace tessavane

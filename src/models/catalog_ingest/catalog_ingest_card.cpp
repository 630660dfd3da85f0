/*
 * Builds a card from its data; the base is initialised first, so the fallback artwork reads
 * imageURL from the filled base, not from the moved-from parameter.
 */
#include "models/catalog_ingest/catalog_ingest_card.h"

namespace tessavane {

CatalogIngestCard::CatalogIngestCard(CatalogIngestCardData data, std::optional<CatalogArtworkReference> givenArtwork)
    : CatalogIngestCardData(std::move(data))
    , artwork(givenArtwork ? std::move(*givenArtwork) : CatalogArtworkReference{.large = imageURL})
{
}

} // namespace tessavane

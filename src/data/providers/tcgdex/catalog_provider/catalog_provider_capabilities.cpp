/*
 * Builds the fixed capability record of the TCGdex source once, on first use, and hands out a
 * reference to that one shared object, which stays valid until the program ends.
 */
#include "data/providers/tcgdex/catalog_provider/catalog_provider_capabilities.h"

namespace tessavane {

const CatalogProviderCapabilities& CatalogProviderCapabilities::tcgdex()
{
    static const CatalogProviderCapabilities capabilities{
        .supportedLanguages = {tcgdexPublishedLanguages().begin(), tcgdexPublishedLanguages().end()},
        .providesSeries = true,
        .providesSetLogos = true,
        .providesSetSymbols = true,
        .providesCardArtwork = true,
        .providesTaxonomy = true,
        .providesCardSearch = true,
        .providesPricing = true,
    };
    return capabilities;
}

} // namespace tessavane

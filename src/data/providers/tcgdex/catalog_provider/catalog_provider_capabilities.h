#pragma once

#include "models/catalog/catalog_language.h"

#include <set>

namespace tessavane {

// What a catalog source can deliver.
struct CatalogProviderCapabilities {
    std::set<CatalogLanguage> supportedLanguages;
    bool providesSeries = false;
    bool providesSetLogos = false;
    bool providesSetSymbols = false;
    bool providesCardArtwork = false;
    bool providesTaxonomy = false;
    bool providesCardSearch = false;
    bool providesPricing = false;

    // The TCGdex source: its ten published languages and everything else.
    static const CatalogProviderCapabilities& tcgdex();

    friend bool operator==(const CatalogProviderCapabilities&, const CatalogProviderCapabilities&) = default;
};

} // namespace tessavane

#pragma once

#include "foundation/ids/typed_id.h"
#include "models/artwork/catalog_artwork_ensure_result.h"

namespace tessavane {

// Downloads a card's catalog artwork at interactive priority; never throws.
class CatalogArtworkEnsuring {
public:
    virtual ~CatalogArtworkEnsuring() = default;
    virtual CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID& cardID) = 0;
};

// The null object where no artwork download is given: nothing can be fetched.
class NoOpCatalogArtworkEnsuring final : public CatalogArtworkEnsuring {
public:
    CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID&) override
    {
        return CatalogArtworkEnsureResult::unavailable;
    }
};

// Fetches one card's market prices and stores them; throws what the fetch or the store throws.
class CardPriceRefreshing {
public:
    virtual ~CardPriceRefreshing() = default;
    virtual void refresh(const CardID& cardID) = 0;
};

// The null object where no price refresh is given: fetches nothing, so the stored prices stay.
class NoOpCardPriceRefresh final : public CardPriceRefreshing {
public:
    void refresh(const CardID&) override {}
};

// Queues a stored scan for recognition again and returns at once; never fails towards the caller.
class ScanRecognitionRetrying {
public:
    virtual ~ScanRecognitionRetrying() = default;
    virtual void retry(const ScanID& scanID) = 0;
};

} // namespace tessavane

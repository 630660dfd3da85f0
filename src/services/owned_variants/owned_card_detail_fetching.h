#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog_ingest/catalog_ingest_card.h"

#include <optional>
#include <string>

namespace tessavane {

// What one fetch of an owned card's provider document yields.
struct OwnedCardProviderDocument {
    CatalogIngestVariants variants;
    // The document had a variants block at all.
    bool variantsWereReported = false;
    std::optional<std::string> providerUpdatedAt;
    // SHA-256 of the document's raw JSON text, 64 lowercase hexadecimal digits.
    std::string documentChecksum;
    CatalogRemotePricingSnapshot pricing;
    CatalogIngestCard card;
};

// A source of owned cards' provider documents. Throws the provider's errors, or CancellationError when the
// token was cancelled before the fetch.
class OwnedCardDetailFetching {
public:
    virtual ~OwnedCardDetailFetching() = default;
    virtual OwnedCardProviderDocument fetchOwnedCardDetail(const std::string& providerCardID,
                                                           const CancellationToken& cancellation) = 0;
};

// Stores the prices a document carries; true when prices of the card were stored. Never throws.
class OwnedCardPricingApplying {
public:
    virtual ~OwnedCardPricingApplying() = default;
    virtual bool applyPricing(const CardID& cardID, const CatalogRemotePricingSnapshot& snapshot) = 0;
};

} // namespace tessavane

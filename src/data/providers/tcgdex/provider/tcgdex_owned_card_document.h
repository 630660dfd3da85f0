#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"
#include "models/catalog_ingest/catalog_ingest_card.h"

#include <optional>
#include <string>

namespace tessavane {

// Everything an owned card needs from one card answer.
struct TCGdexOwnedCardDocument {
    CatalogIngestCard card;
    // The empty snapshot when the answer had no pricing block.
    CatalogRemotePricingSnapshot pricing;
    // The answer carried a "variants" object, even one without flags.
    bool variantsWereReported = false;
    // The "updated" text as sent, not parsed.
    std::optional<std::string> providerUpdatedAt;
    // The whole answer; empty when it was not valid UTF-8.
    std::string rawJSON;

    friend bool operator==(const TCGdexOwnedCardDocument&, const TCGdexOwnedCardDocument&) = default;
};

} // namespace tessavane

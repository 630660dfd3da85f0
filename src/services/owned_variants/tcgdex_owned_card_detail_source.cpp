/*
 * Fetches one card's document from the TCGdex provider and repacks it for the hydrator, adding a
 * checksum.
 */
#include "services/owned_variants/tcgdex_owned_card_detail_source.h"

#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "foundation/checksum/checksum.h"

namespace tessavane {

TCGdexOwnedCardDetailSource::TCGdexOwnedCardDetailSource(std::shared_ptr<TCGdexProvider> provider)
    : m_provider(std::move(provider))
{
}

OwnedCardProviderDocument TCGdexOwnedCardDetailSource::fetchOwnedCardDetail(const std::string& providerCardID,
                                                                            const CancellationToken& cancellation)
{
    // Checked once before the request; the token is not handed on to the provider.
    cancellation.throwIfCancelled();
    auto document = m_provider->fetchOwnedCardDocument(providerCardID, CatalogRequestPriority::background);
    OwnedCardProviderDocument result;
    // Copied while document.card is still whole, since the card is moved out below.
    result.variants = document.card.variants;
    result.variantsWereReported = document.variantsWereReported;
    result.providerUpdatedAt = std::move(document.providerUpdatedAt);
    // Taken over the raw JSON, so a change in a field the parsed card does not hold still alters
    // it.
    result.documentChecksum = Checksum::sha256(document.rawJSON);
    result.pricing = std::move(document.pricing);
    result.card = std::move(document.card);
    return result;
}

} // namespace tessavane

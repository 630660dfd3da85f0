#pragma once

#include "services/owned_variants/owned_card_detail_fetching.h"

#include <memory>

namespace tessavane {

class TCGdexProvider;

// Owned cards' documents from the TCGdex source, at background priority.
class TCGdexOwnedCardDetailSource : public OwnedCardDetailFetching {
public:
    explicit TCGdexOwnedCardDetailSource(std::shared_ptr<TCGdexProvider> provider);

    OwnedCardProviderDocument fetchOwnedCardDetail(const std::string& providerCardID,
                                                   const CancellationToken& cancellation) override;

private:
    std::shared_ptr<TCGdexProvider> m_provider;
};

} // namespace tessavane

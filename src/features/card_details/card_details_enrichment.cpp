#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/card_details/card_details_view_model.h"
#include "foundation/errors/app_error.h"
#include "models/card_details/card_details_release_artwork.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "services/images/image_cache_servicing.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

// The card a user created has no source to enrich from or download artwork of.
bool isUserCreated(const CatalogCardDetail& catalog)
{
    return catalog.card.primaryProvider == "user";
}

} // namespace

QCoro::Task<void> CardDetailsViewModel::enrichFromProvider()
{
    if (!m_snapshot || isUserCreated(m_snapshot->catalog)) {
        co_return;
    }
    const auto provider = m_dependencies.catalogProvider;
    if (!provider) {
        throw AppError::notFound("catalog provider");
    }
    const QPointer<CardDetailsViewModel> self(this);
    const auto card = m_snapshot->catalog.card;
    // The page's set, not the one the provider names: the card stays where the page shows it.
    const auto setID = m_snapshot->catalog.set.id;
    const auto database = m_dependencies.database;
    auto enrichment = onWorker([provider, database, card, setID] {
        const auto fetched = fetchCardForInteractiveDisplay(*provider, card.providerCardID);
        CatalogStore(*database).upsertCardAtomically(fetched, setID, card.primaryProvider);
        SettingsStore(*database).setMetadata("provisional_enrichment." + card.id.rawValue(), "1");
    });
    co_await enrichment;
    if (!self) {
        co_return;
    }
    auto reload = load(true);
    co_await reload;
}

void CardDetailsViewModel::refreshMissingArtworkOffer()
{
    const auto imageCache = m_dependencies.imageCache;
    if (!m_snapshot || isUserCreated(m_snapshot->catalog) || !imageCache) {
        setOffersMissingArtworkDownload(false);
        return;
    }
    const auto targets = CardDetailsMissingArtwork::downloadTargets(m_snapshot->catalog);
    // Any stored picture of the card is on screen: the offer is only for a card with none.
    setOffersMissingArtworkDownload(!targets.empty() &&
                                    std::none_of(targets.begin(), targets.end(), [&](const auto& target) {
                                        return imageCache->validImageExists(target.path);
                                    }));
}

QCoro::Task<void> CardDetailsViewModel::downloadMissingArtwork()
{
    if (!m_snapshot) {
        co_return;
    }
    const QPointer<CardDetailsViewModel> self(this);
    setIsDownloadingArtwork(true);
    const auto artwork = m_dependencies.catalogArtwork;
    const auto cardID = m_snapshot->catalog.card.id;
    auto download = onWorker([artwork, cardID] { return artwork->ensureCatalogArtworkAvailable(cardID); });
    const auto result = co_await download;
    if (!self) {
        co_return;
    }
    renewArtworkReloadToken();
    refreshMissingArtworkOffer();
    setIsDownloadingArtwork(false);
    const bool failed =
        result == CatalogArtworkEnsureResult::unavailable || result == CatalogArtworkEnsureResult::failed;
    // A failed download whose files turned out to be present counts as done.
    if (failed && m_offersMissingArtworkDownload) {
        throw AppError::cache("Artwork download failed");
    }
}

} // namespace tessavane

/*
 * Decides whether a card's missing pictures can be offered for download, and runs that download on
 * a worker thread. The offer is worked out from the owner's snapshot and the image cache. A
 * download works it out again afterwards, and that fresh answer decides whether a failed result is
 * thrown. Coming back from the worker, the code checks that the object still exists before
 * touching a member.
 */
#include "features/card_details/card_details_artwork.h"

#include "features/card_details/card_details_dependencies.h"
#include "foundation/errors/app_error.h"
#include "models/card_details/card_details_release_artwork.h"
#include "services/images/image_cache_servicing.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace tessavane {

bool CardDetailsArtwork::isUserCreated(const CatalogCardDetail& catalog)
{
    return catalog.card.primaryProvider == "user";
}

// Keeps a reference to the caller's snapshot, not a copy: it sees each later change, and the
// optional must outlive this object.
CardDetailsArtwork::CardDetailsArtwork(const std::optional<CardDetailsSnapshot>& snapshot,
                                       std::shared_ptr<ImageCacheServicing> imageCache,
                                       std::shared_ptr<CatalogArtworkEnsuring> catalogArtwork, QObject* parent)
    : QObject(parent)
    , m_snapshot(snapshot)
    , m_imageCache(std::move(imageCache))
    , m_catalogArtwork(std::move(catalogArtwork))
{
}

void CardDetailsArtwork::setIsDownloadingArtwork(bool value)
{
    assignProperty(this, m_isDownloadingArtwork, value, &CardDetailsArtwork::isDownloadingArtworkChanged);
}

void CardDetailsArtwork::setOffersMissingArtworkDownload(bool value)
{
    assignProperty(this, m_offersMissingArtworkDownload, value,
                   &CardDetailsArtwork::offersMissingArtworkDownloadChanged);
}

void CardDetailsArtwork::withdrawMissingArtworkOffer()
{
    setOffersMissingArtworkDownload(false);
}

void CardDetailsArtwork::renewArtworkReloadToken()
{
    assignProperty(this, m_artworkReloadToken,
                   QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(),
                   &CardDetailsArtwork::artworkReloadTokenChanged);
}

void CardDetailsArtwork::refreshMissingArtworkOffer()
{
    const auto imageCache = m_imageCache;
    if (!m_snapshot || isUserCreated(m_snapshot->catalog) || !imageCache) {
        setOffersMissingArtworkDownload(false);
        return;
    }
    // Without any target there is nothing to fetch, and none_of over an empty list would be true,
    // hence the separate test for empty below.
    const auto targets = CardDetailsMissingArtwork::downloadTargets(m_snapshot->catalog);
    // Any stored picture of the card is on screen: the offer is only for a card with none.
    setOffersMissingArtworkDownload(!targets.empty() &&
                                    std::none_of(targets.begin(), targets.end(), [&](const auto& target) {
                                        return imageCache->validImageExists(target.path);
                                    }));
}

QCoro::Task<void> CardDetailsArtwork::downloadMissingArtwork()
{
    if (!m_snapshot) {
        co_return;
    }
    const QPointer<CardDetailsArtwork> self(this);
    setIsDownloadingArtwork(true);
    const auto artwork = m_catalogArtwork;
    // Copied before the wait, so the worker does not depend on a snapshot that may be replaced
    // meanwhile.
    const auto cardID = m_snapshot->catalog.card.id;
    auto download = onWorker([artwork, cardID] { return artwork->ensureCatalogArtworkAvailable(cardID); });
    const auto result = co_await download;
    if (!self) {
        co_return;
    }
    renewArtworkReloadToken();
    refreshMissingArtworkOffer();
    // Cleared before the throw below, so a failed result does not leave the page busy.
    setIsDownloadingArtwork(false);
    // Tested against the offer just refreshed: if the result is failed but one of two targets is
    // now stored, the offer is false and nothing is thrown.
    const bool failed =
        result == CatalogArtworkEnsureResult::unavailable || result == CatalogArtworkEnsureResult::failed;
    // A failed download whose files turned out to be present counts as done.
    if (failed && m_offersMissingArtworkDownload) {
        throw AppError::cache("Artwork download failed");
    }
}

} // namespace tessavane

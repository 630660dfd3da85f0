#pragma once

#include "models/card_details/card_details_snapshot.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class CatalogArtworkEnsuring;
class ImageCacheServicing;

// The pictures of one card details page: the offer to download a card's missing artwork, its download, and the token
// the pictures are keyed on. It reads the page's published snapshot. A property notifies only when its value
// changes. Main thread only.
class CardDetailsArtwork : public QObject {
    Q_OBJECT

public:
    // A card a user created has no source to enrich from or download artwork of.
    static bool isUserCreated(const CatalogCardDetail& catalog);

    // Without an image cache no download is offered.
    CardDetailsArtwork(const std::optional<CardDetailsSnapshot>& snapshot,
                       std::shared_ptr<ImageCacheServicing> imageCache,
                       std::shared_ptr<CatalogArtworkEnsuring> catalogArtwork, QObject* parent = nullptr);

    bool isDownloadingArtwork() const { return m_isDownloadingArtwork; }
    bool offersMissingArtworkDownload() const { return m_offersMissingArtworkDownload; }
    // A new UUID text whenever the card's artwork or the copy's photo changed; pictures are keyed on it.
    const std::string& artworkReloadToken() const { return m_artworkReloadToken; }

    // Offered only for a catalog card none of whose pictures is stored.
    void refreshMissingArtworkOffer();
    void withdrawMissingArtworkOffer();
    // Stores a fresh upper-case UUID text in `artworkReloadToken`.
    void renewArtworkReloadToken();
    // Throws when the download failed and the pictures are still missing.
    QCoro::Task<void> downloadMissingArtwork();

Q_SIGNALS:
    void isDownloadingArtworkChanged();
    void offersMissingArtworkDownloadChanged();
    void artworkReloadTokenChanged();

private:
    void setIsDownloadingArtwork(bool value);
    void setOffersMissingArtworkDownload(bool value);

    const std::optional<CardDetailsSnapshot>& m_snapshot;
    std::shared_ptr<ImageCacheServicing> m_imageCache;
    std::shared_ptr<CatalogArtworkEnsuring> m_catalogArtwork;
    bool m_isDownloadingArtwork = false;
    bool m_offersMissingArtworkDownload = false;
    std::string m_artworkReloadToken;
};

} // namespace tessavane

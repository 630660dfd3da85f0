#pragma once

#include "features/card_details/card_details_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "models/card_details/card_details_snapshot.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace tessavane {

class CardDetailsArtwork;
class CardDetailsPageFlags;

// The actions of one card details page on its card and the copy in focus: the favourite, trade and sale flags, a
// duplicate, the deletion, the copy's photo, the linked scan's recognition, the price and the wishlist entry. Each
// writes on a worker and reloads the page; those that find nothing to act on throw a cancellation error. Main
// thread only.
class CardDetailsCopyActions : public QObject {
    Q_OBJECT

public:
    // What the actions read of the page, when each runs, and ask of it.
    struct Page {
        const std::optional<CardDetailsSnapshot>& snapshot;
        const CardDetailsIdentity& identity;
        const CardDetailsDependencies& dependencies;
        const std::optional<ScanID>& linkedScanID;
        const std::optional<WishlistItemID>& wishlistItemID;
        // Loads the page again, the loading state showing while nothing is on screen.
        std::function<QCoro::Task<void>()> reload;
        // The copy in focus was deleted; true when the page is to be reloaded.
        std::function<bool()> forgetDeletedFocusedCopy;
        // The wishlist entry the action made or removed.
        std::function<void(std::optional<WishlistItemID>)> setWishlistItemID;
    };

    // `artwork` and `flags` belong to the page, which owns the actions.
    CardDetailsCopyActions(Page page, CardDetailsArtwork& artwork, CardDetailsPageFlags& flags,
                           QObject* parent = nullptr);

    bool isRefreshingPrice() const { return m_isRefreshingPrice; }

    QCoro::Task<void> toggleFavorite();
    QCoro::Task<void> toggleTrade();
    QCoro::Task<void> toggleSale();
    QCoro::Task<void> duplicate();
    QCoro::Task<void> deleteFocusedCopy();
    QCoro::Task<void> attachPhoto(QByteArray data);
    QCoro::Task<void> removePhoto();
    // Hands the copy's photo to the crop editor; false when there is none to read.
    bool preparePersonalPhotoEditor();
    QCoro::Task<void> retryLinkedRecognition();
    // The controls stay busy until the new prices are on screen.
    QCoro::Task<void> refreshPrice();
    QCoro::Task<void> toggleWishlist();

Q_SIGNALS:
    void isRefreshingPriceChanged();

private:
    // Runs `write` on a worker, then (the page still there) renews the artwork token when asked and reloads.
    QCoro::Task<void> writeThenReload(std::function<void()> write, bool renewsArtwork = false);
    void setIsRefreshingPrice(bool value);

    Page m_page;
    CardDetailsArtwork& m_artwork;
    CardDetailsPageFlags& m_flags;
    bool m_isRefreshingPrice = false;
};

} // namespace tessavane

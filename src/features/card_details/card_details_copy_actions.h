#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <functional>

namespace tessavane {

class CardDetailsArtwork;
class CardDetailsPageFlags;
class CardDetailsViewModel;

// The actions of one card details page on its card and the copy in focus: the favourite, trade and sale flags, a
// duplicate, the deletion, the copy's photo, the linked scan's recognition, the price and the wishlist entry. Each
// writes on a worker and reloads the page; those that find nothing to act on throw a cancellation error. Main
// thread only.
class CardDetailsCopyActions : public QObject {
    Q_OBJECT

public:
    // `artwork` and `flags` belong to `model`, which owns the actions.
    CardDetailsCopyActions(CardDetailsViewModel& model, CardDetailsArtwork& artwork, CardDetailsPageFlags& flags,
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

    CardDetailsViewModel& m_model;
    CardDetailsArtwork& m_artwork;
    CardDetailsPageFlags& m_flags;
    bool m_isRefreshingPrice = false;
};

} // namespace tessavane

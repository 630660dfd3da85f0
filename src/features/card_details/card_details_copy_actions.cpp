/*
 * Carries out what a user does to a card or the copy in focus: flags, photo, price, wishlist,
 * duplication and deletion. Most actions copy what they need from the snapshot, write on a worker
 * thread and then reload the page. After each wait that is followed by use of the object, a
 * QPointer tells whether it still exists; the write itself stands either way. Actions that lack
 * the snapshot or copy they need throw a cancellation.
 */
#include "features/card_details/card_details_copy_actions.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/scanning/scan_store.h"
#include "features/card_details/card_details_artwork.h"
#include "features/card_details/card_details_page_flags.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_names.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/images/local_image_store.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <utility>

namespace tessavane {
namespace {

// Runs one photo change against the copy through the photo service, on the calling (worker) thread.
template <typename Change>
void changePhoto(const CardDetailsDependencies& dependencies, const CollectionItemID& itemID, Change change)
{
    if (!dependencies.localImages) {
        throw AppError::cache("No image store");
    }
    // The services below hold plain pointers and references to these locals, so the order of
    // declaration matters: what is used is declared before its user and outlives it.
    ScanStore scans(*dependencies.database);
    CollectionItemModelServices services;
    services.collection = dependencies.store ? dependencies.store->collection().get() : nullptr;
    services.images = dependencies.store ? dependencies.store->images().get() : nullptr;
    services.scans = &scans;
    CollectionItemPhotoStores stores(services);
    CollectionItemPhotoService service(stores.collection, stores.images, stores.scans, *dependencies.localImages,
                                       dependencies.scanImages.get());
    change(service, itemID);
}

} // namespace

CardDetailsCopyActions::CardDetailsCopyActions(Page page, CardDetailsArtwork& artwork, CardDetailsPageFlags& flags,
                                               QObject* parent)
    : QObject(parent)
    , m_page(std::move(page))
    , m_artwork(artwork)
    , m_flags(flags)
{
}

void CardDetailsCopyActions::setIsRefreshingPrice(bool value)
{
    assignProperty(this, m_isRefreshingPrice, value, &CardDetailsCopyActions::isRefreshingPriceChanged);
}

QCoro::Task<void> CardDetailsCopyActions::writeThenReload(std::function<void()> write, bool renewsArtwork)
{
    const QPointer<CardDetailsCopyActions> self(this);
    auto writing = onWorker(std::move(write));
    co_await writing;
    // The page may have closed during the write; the change is stored, only the reload is skipped.
    if (!self) {
        co_return;
    }
    // Renewed before the reload, so the page that comes up is already keyed on the new token and
    // shows the changed photo.
    if (renewsArtwork) {
        m_artwork.renewArtworkReloadToken();
    }
    auto reload = m_page.reload();
    co_await reload;
}

QCoro::Task<void> CardDetailsCopyActions::toggleFavorite()
{
    if (!m_page.snapshot) {
        throw CancellationError();
    }
    // Without a copy in focus the page can only set the flag.
    const bool favorite = !m_page.snapshot->focusedCopy || !m_page.snapshot->focusedCopy->ownedCardFavorite;
    // The value to set is fixed before the write starts: a favorite copy gives false, one that is
    // not gives true. The worker uses its own copies, as the snapshot may be replaced meanwhile.
    auto task = writeThenReload([store = m_page.dependencies.store, cardID = m_page.snapshot->catalog.card.id,
                                 favorite] { store->collection()->setCardFavorite(cardID, favorite); });
    co_await task;
}

QCoro::Task<void> CardDetailsCopyActions::toggleTrade()
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy) {
        throw CancellationError();
    }
    // The whole item is copied so that the new flag comes from the state the user saw and the
    // trade notes are passed back unchanged.
    auto task = writeThenReload([store = m_page.dependencies.store, item = m_page.snapshot->focusedCopy->item] {
        store->collection()->setForTrade(item.id, !item.isForTrade, item.tradeNotes);
    });
    co_await task;
}

QCoro::Task<void> CardDetailsCopyActions::toggleSale()
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy) {
        throw CancellationError();
    }
    const auto item = m_page.snapshot->focusedCopy->item;
    const auto database = m_page.dependencies.database;
    const QPointer<CardDetailsCopyActions> self(this);
    // One copy only; the asking price and notes are written back as they are.
    auto write = onWorker([database, item] {
        CollectionStore(*database).setCollectionSale(item.id, !item.isForSale, item.askingPrice, item.saleNotes);
    });
    co_await write;
    if (!self) {
        co_return;
    }
    // The write bypassed the facade, so the model announces the change as the facade would, without waiting.
    if (auto* notifications = m_page.dependencies.notifications) {
        // Queued with this object as context: the post happens from the event loop, not inside
        // this coroutine, and is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [notifications] { notifications->post(NotificationName::collectionDidChange); },
            Qt::QueuedConnection);
    }
    auto reload = m_page.reload();
    co_await reload;
}

QCoro::Task<void> CardDetailsCopyActions::duplicate()
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy) {
        throw CancellationError();
    }
    auto task = writeThenReload([store = m_page.dependencies.store, id = m_page.snapshot->focusedCopy->item.id] {
        store->collection()->duplicate(id);
    });
    co_await task;
}

QCoro::Task<void> CardDetailsCopyActions::deleteFocusedCopy()
{
    CollectionItemID itemID;
    // The copy named by the page's identity comes first, so it can be deleted even when no
    // snapshot is loaded.
    if (const auto* owned = m_page.identity.ownedItemID()) {
        itemID = *owned;
    } else if (m_page.snapshot && m_page.snapshot->focusedCopy) {
        itemID = m_page.snapshot->focusedCopy->item.id;
    } else {
        throw CancellationError();
    }
    const auto store = m_page.dependencies.store;
    // Taken before the wait: the photo file goes with the copy even when the page closes meanwhile.
    const auto dependencies = m_page.dependencies;
    const QPointer<CardDetailsCopyActions> self(this);
    auto removal = onWorker([store, itemID] { return store->collection()->deleteItem(itemID); });
    const auto leftPhoto = co_await removal;

    // Where the photo's row said the file lay, read before the row went: a phone's photo lies under a name of its own.
    auto fileRemoval = runOnWorker([localImages = dependencies.localImages, leftPhoto] {
        if (localImages && leftPhoto) {
            localImages->removeCollectionPhotos({*leftPhoto});
        }
    });
    // The copy is gone already; a photo file left behind fails nothing.
    co_await fileRemoval;
    // Checked only after the file removal, which uses nothing but its own copies and so completes
    // without the page.
    if (!self) {
        co_return;
    }
    // A false answer ends the action without a reload.
    if (!m_page.forgetDeletedFocusedCopy()) {
        co_return;
    }
    auto reload = m_page.reload();
    co_await reload;
}

QCoro::Task<void> CardDetailsCopyActions::attachPhoto(QByteArray data)
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy) {
        throw CancellationError();
    }
    // Converted on this thread and moved into the write, so the worker owns the bytes whatever
    // happens to the page.
    CollectionItemPhotoService::Bytes bytes(data.begin(), data.end());
    auto task = writeThenReload(
        [dependencies = m_page.dependencies, itemID = m_page.snapshot->focusedCopy->item.id, bytes = std::move(bytes)] {
            // The inner function may refer to bytes because changePhoto calls it before returning.
            changePhoto(dependencies, itemID,
                        [&bytes](CollectionItemPhotoService& service, const CollectionItemID& id) {
                            service.saveEditedImage(bytes, id);
                        });
        },
        true);
    co_await task;
}

QCoro::Task<void> CardDetailsCopyActions::removePhoto()
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy) {
        throw CancellationError();
    }
    // The trailing true renews the artwork token, so pictures keyed on the old one do not keep
    // showing the removed photo.
    auto task = writeThenReload(
        [dependencies = m_page.dependencies, itemID = m_page.snapshot->focusedCopy->item.id] {
            changePhoto(dependencies, itemID,
                        [](CollectionItemPhotoService& service, const CollectionItemID& id) { service.remove(id); });
        },
        true);
    co_await task;
}

// Loads the focused copy's photo for the editor, reading on the calling thread. True means the
// page flags now hold data that is not empty; no copy, no image store, a refused path, a failed
// read or an absent file all give false.
bool CardDetailsCopyActions::preparePersonalPhotoEditor()
{
    if (!m_page.snapshot || !m_page.snapshot->focusedCopy || !m_page.dependencies.localImages) {
        return false;
    }
    std::optional<CollectionItemPhotoService::Bytes> bytes;
    try {
        // The photo where its row says it lies; without one, refuses an identifier that cannot be one folder name
        // (they arrive from sync and import): nothing is read.
        const auto path = CollectionItemPhotoService::photoPath(*m_page.snapshot->focusedCopy);
        bytes = m_page.dependencies.localImages->readLocal(path);
    } catch (...) {
        return false;
    }
    if (!bytes) {
        return false;
    }
    // This QByteArray constructor copies the bytes, so the local buffer may go afterwards.
    m_flags.setPersonalPhotoEditorData(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    // A photo file of zero length is stored in the flags but still answers false.
    return !m_flags.personalPhotoEditorData()->isEmpty();
}

QCoro::Task<void> CardDetailsCopyActions::retryLinkedRecognition()
{
    if (!m_page.linkedScanID) {
        throw AppError::notFound("linked scan");
    }
    if (!m_page.dependencies.scanQueue) {
        throw AppError::featureUnavailable();
    }
    // The queue lives on this thread and returns at once; the recognition runs on without the page.
    m_page.dependencies.scanQueue->retry(*m_page.linkedScanID);
    // Makes this function a coroutine although it waits for nothing; the errors above therefore
    // reach the caller through the task.
    co_return;
}

QCoro::Task<void> CardDetailsCopyActions::refreshPrice()
{
    if (!m_page.snapshot) {
        throw CancellationError();
    }
    const QPointer<CardDetailsCopyActions> self(this);
    setIsRefreshingPrice(true);
    const auto refresh = m_page.dependencies.pricingRefresh;
    // runOnWorker returns an error as part of the outcome, which allows the busy flag to be
    // cleared before the error is thrown on.
    auto fetched = runOnWorker([refresh, cardID = m_page.snapshot->catalog.card.id] { refresh->refresh(cardID); });
    const auto outcome = co_await fetched;
    if (!self) {
        co_return;
    }
    if (outcome.error) {
        setIsRefreshingPrice(false);
        std::rethrow_exception(outcome.error);
    }
    // Controls stay busy until the new prices are on screen.
    auto reload = m_page.reload();
    co_await reload;
    // Checked a second time, since the page may also have closed during the reload.
    if (self) {
        setIsRefreshingPrice(false);
    }
}

QCoro::Task<void> CardDetailsCopyActions::toggleWishlist()
{
    if (!m_page.snapshot) {
        throw CancellationError();
    }
    const auto store = m_page.dependencies.store;
    const QPointer<CardDetailsCopyActions> self(this);
    // The stored entry id decides the direction: with one the entry is deleted, without one it is
    // added. It is copied, so the worker deletes the entry seen at the click.
    if (const auto entry = m_page.wishlistItemID) {
        auto removal = onWorker([store, entry] { store->wishlist()->deleteWishlistItem(*entry, true); });
        co_await removal;
        if (self) {
            // The page is not reloaded; clearing the id is what makes the next toggle add the card
            // again.
            m_page.setWishlistItemID(std::nullopt);
        }
        co_return;
    }
    auto addition = onWorker([store, cardID = m_page.snapshot->catalog.card.id] {
        return store->wishlist()->upsertWishlistItem(std::nullopt, cardID, std::nullopt, WishlistPriority::medium,
                                                     std::nullopt, std::nullopt, std::nullopt, true);
    });
    auto entry = co_await addition;
    if (self) {
        // The id returned by the insert is kept, as the next toggle needs it to delete the entry.
        m_page.setWishlistItemID(std::move(entry));
    }
}

} // namespace tessavane

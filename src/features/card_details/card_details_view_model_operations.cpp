/*
 * Carries out the user's actions on the card and its focused copy: flags, duplication, deletion,
 * photos, price, wishlist and scan recognition. Most take what they need from the snapshot by
 * value, write on a worker and then reload, so the page shows what was stored rather than a guess.
 * The wishlist toggle instead publishes its new entry directly, the photo editor is prepared
 * synchronously, and a recognition retry is only handed to the queue. An action whose subject is
 * missing throws, mostly CancellationError, which callers receive when they await the task. After
 * a wait, the model is checked through a QPointer before its fields are used.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/scanning/scan_store.h"
#include "features/card_details/card_details_view_model.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_names.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/images/local_image_store.h"
#include "ui/concurrency/worker_call.h"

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
    // Checked before any store is built, so a missing image store changes nothing.
    if (!dependencies.localImages) {
        throw AppError::cache("No image store");
    }
    // The scan store, the adapters and the service are locals that depend on one another in this
    // order, and all of them end with this call. `change` must therefore finish its work before
    // returning and must not keep the service.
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

// The common path for actions that end in a full reload. `write` runs on a worker, so it must own
// all it uses and must not touch the model. If awaiting it throws, neither the artwork renewal nor
// the reload happens and the exception reaches the caller.
QCoro::Task<void> CardDetailsViewModel::writeThenReload(std::function<void()> write, bool renewsArtwork)
{
    const QPointer<CardDetailsViewModel> self(this);
    auto writing = onWorker(std::move(write));
    co_await writing;
    if (!self) {
        co_return;
    }
    // Only the photo changes ask for this. The token is renewed before the reload so that pictures
    // keyed on it are fetched again, even where the reloaded record looks the same.
    if (renewsArtwork) {
        renewArtworkReloadToken();
    }
    auto reload = load(true);
    co_await reload;
}

// The new value is the opposite of what the snapshot shows for the focused copy: a favorite
// becomes false, a non-favorite true. The flag is stored per card, not per copy, hence the card
// ID.
QCoro::Task<void> CardDetailsViewModel::toggleFavorite()
{
    if (!m_snapshot) {
        throw CancellationError();
    }
    // Without a copy in focus the page can only set the flag.
    const bool favorite = !m_snapshot->focusedCopy || !m_snapshot->focusedCopy->ownedCardFavorite;
    auto task = writeThenReload([store = m_dependencies.store, cardID = m_snapshot->catalog.card.id, favorite] {
        store->collection()->setCardFavorite(cardID, favorite);
    });
    co_await task;
}

QCoro::Task<void> CardDetailsViewModel::toggleTrade()
{
    if (!m_snapshot || !m_snapshot->focusedCopy) {
        throw CancellationError();
    }
    // The whole item is copied, so the flipped flag and the unchanged notes come from the same
    // snapshot even if another load replaces it during the write.
    auto task = writeThenReload([store = m_dependencies.store, item = m_snapshot->focusedCopy->item] {
        store->collection()->setForTrade(item.id, !item.isForTrade, item.tradeNotes);
    });
    co_await task;
}

QCoro::Task<void> CardDetailsViewModel::toggleSale()
{
    if (!m_snapshot || !m_snapshot->focusedCopy) {
        throw CancellationError();
    }
    const auto item = m_snapshot->focusedCopy->item;
    const auto database = m_dependencies.database;
    const QPointer<CardDetailsViewModel> self(this);
    // One copy only; the asking price and notes are written back as they are.
    auto write = onWorker([database, item] {
        CollectionStore(*database).setCollectionSale(item.id, !item.isForSale, item.askingPrice, item.saleNotes);
    });
    co_await write;
    // Needed before the dependencies are read below, as the page may have closed during the write.
    if (!self) {
        co_return;
    }
    // The write bypassed the facade, so the model announces the change as the facade would, without waiting.
    if (auto* notifications = m_dependencies.notifications) {
        // Queued with the model as context, so observers run on a later turn of the event loop,
        // and Qt drops the call if the model is destroyed first.
        QMetaObject::invokeMethod(
            this, [notifications] { notifications->post(NotificationName::collectionDidChange); },
            Qt::QueuedConnection);
    }
    auto reload = load(true);
    co_await reload;
}

QCoro::Task<void> CardDetailsViewModel::duplicate()
{
    if (!m_snapshot || !m_snapshot->focusedCopy) {
        throw CancellationError();
    }
    // The new copy does not take the focus here; the reload runs under the page's unchanged
    // identity.
    auto task = writeThenReload(
        [store = m_dependencies.store, id = m_snapshot->focusedCopy->item.id] { store->collection()->duplicate(id); });
    co_await task;
}

QCoro::Task<void> CardDetailsViewModel::deleteFocusedCopy()
{
    // The page's own copy takes precedence, so an owned copy's page can delete even before its
    // snapshot has loaded. A catalog page needs a focused copy in its snapshot.
    CollectionItemID itemID;
    if (const auto* owned = m_identity.ownedItemID()) {
        itemID = *owned;
    } else if (m_snapshot && m_snapshot->focusedCopy) {
        itemID = m_snapshot->focusedCopy->item.id;
    } else {
        throw CancellationError();
    }
    const auto store = m_dependencies.store;
    // Taken before the wait: the photo file goes with the copy even when the page closes meanwhile.
    const auto dependencies = m_dependencies;
    const QPointer<CardDetailsViewModel> self(this);
    // The row goes first and the file second. If deleting the row throws, the photo is left in
    // place for a copy that still exists.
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
    if (!self) {
        co_return;
    }
    // An owned copy's page has nothing left to load, so it publishes the deletion and stops. A
    // catalog page announces the refresh, drops the copy at once so that no control still acts on
    // it, and reloads the card.
    if (m_identity.ownedItemID()) {
        setDidDeleteFocusedCopy(true);
        setSnapshot(std::nullopt);
        co_return;
    }
    if (m_dependencies.notifications) {
        m_dependencies.notifications->post(NotificationName::desktopRefresh);
    }
    if (m_snapshot && m_snapshot->focusedCopy) {
        m_snapshot->focusedCopy.reset();
        noteSnapshotChangedInPlace();
    }
    auto reload = load(true);
    co_await reload;
}

QCoro::Task<void> CardDetailsViewModel::attachPhoto(QByteArray data)
{
    if (!m_snapshot || !m_snapshot->focusedCopy) {
        throw CancellationError();
    }
    // The picture is copied into the service's byte type here and then moved into the task, so the
    // worker owns it independently of the caller's array.
    CollectionItemPhotoService::Bytes bytes(data.begin(), data.end());
    auto task = writeThenReload(
        [dependencies = m_dependencies, itemID = m_snapshot->focusedCopy->item.id, bytes = std::move(bytes)] {
            // The inner function may borrow `bytes` by reference because changePhoto calls it
            // before returning.
            changePhoto(dependencies, itemID,
                        [&bytes](CollectionItemPhotoService& service, const CollectionItemID& id) {
                            service.saveEditedImage(bytes, id);
                        });
        },
        true);
    co_await task;
}

QCoro::Task<void> CardDetailsViewModel::removePhoto()
{
    if (!m_snapshot || !m_snapshot->focusedCopy) {
        throw CancellationError();
    }
    // Removes only the photo; the copy itself stays. As with attaching, the artwork token is
    // renewed so that the old picture is not shown again.
    auto task = writeThenReload(
        [dependencies = m_dependencies, itemID = m_snapshot->focusedCopy->item.id] {
            changePhoto(dependencies, itemID,
                        [](CollectionItemPhotoService& service, const CollectionItemID& id) { service.remove(id); });
        },
        true);
    co_await task;
}

// Reads the file on the calling thread and answers whether there is a picture to edit. A missing
// copy, a missing store, a refused path or an unreadable file all give false rather than an
// exception, and leave the editor's data as it was.
bool CardDetailsViewModel::preparePersonalPhotoEditor()
{
    if (!m_snapshot || !m_snapshot->focusedCopy || !m_dependencies.localImages) {
        return false;
    }
    std::optional<CollectionItemPhotoService::Bytes> bytes;
    try {
        // The photo where its row says it lies; without one, refuses an identifier that cannot be one folder name
        // (they arrive from sync and import): nothing is read.
        const auto path = CollectionItemPhotoService::photoPath(*m_snapshot->focusedCopy);
        bytes = m_dependencies.localImages->readLocal(path);
    } catch (...) {
        return false;
    }
    if (!bytes) {
        return false;
    }
    // QByteArray copies the bytes, so the data outlives the local buffer. A file of zero bytes is
    // stored too, but answers false.
    setPersonalPhotoEditorData(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    return !m_personalPhotoEditorData->isEmpty();
}

// The missing scan is tested before the missing queue, so a page without a linked scan reports not
// found even where scanning is unavailable. Nothing is awaited and no reload follows.
QCoro::Task<void> CardDetailsViewModel::retryLinkedRecognition()
{
    if (!m_linkedScanID) {
        throw AppError::notFound("linked scan");
    }
    if (!m_dependencies.scanQueue) {
        throw AppError::featureUnavailable();
    }
    // The queue lives on this thread and returns at once; the recognition runs on without the page.
    m_dependencies.scanQueue->retry(*m_linkedScanID);
    co_return;
}

QCoro::Task<void> CardDetailsViewModel::refreshPrice()
{
    if (!m_snapshot) {
        throw CancellationError();
    }
    const QPointer<CardDetailsViewModel> self(this);
    setIsRefreshingPrice(true);
    const auto refresh = m_dependencies.pricingRefresh;
    // runOnWorker hands back the failure as a value, so the busy flag can be cleared before the
    // exception is passed on.
    auto fetched = runOnWorker([refresh, cardID = m_snapshot->catalog.card.id] { refresh->refresh(cardID); });
    const auto outcome = co_await fetched;
    // If the page has closed, the outcome is dropped, including a failure, as no page is left to
    // show it.
    if (!self) {
        co_return;
    }
    if (outcome.error) {
        setIsRefreshingPrice(false);
        std::rethrow_exception(outcome.error);
    }
    // Controls stay busy until the new prices are on screen.
    auto reload = load(true);
    co_await reload;
    // Checked again because the reload is a second wait during which the model can be destroyed.
    if (self) {
        setIsRefreshingPrice(false);
    }
}

QCoro::Task<void> CardDetailsViewModel::toggleWishlist()
{
    if (!m_snapshot) {
        throw CancellationError();
    }
    const auto store = m_dependencies.store;
    const QPointer<CardDetailsViewModel> self(this);
    // The entry is copied, so the worker deletes the one shown when the user acted even if a load
    // changes the field meanwhile. The field is cleared only after the deletion succeeds; if it
    // throws, the page still shows the card as listed.
    if (const auto entry = m_wishlistItemID) {
        auto removal = onWorker([store, entry] { store->wishlist()->deleteWishlistItem(*entry, true); });
        co_await removal;
        if (self) {
            setWishlistItemID(std::nullopt);
        }
        co_return;
    }
    auto addition = onWorker([store, cardID = m_snapshot->catalog.card.id] {
        return store->wishlist()->upsertWishlistItem(std::nullopt, cardID, std::nullopt, WishlistPriority::medium,
                                                     std::nullopt, std::nullopt, std::nullopt, true);
    });
    // The returned ID is kept because the next toggle needs it to delete this same entry. If the
    // page closed meanwhile, the entry remains stored and only the update of the field is skipped.
    auto entry = co_await addition;
    if (self) {
        setWishlistItemID(std::move(entry));
    }
}

} // namespace tessavane

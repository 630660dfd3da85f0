/*
 * Loads one card page's data and publishes it to the page through change signals. A load reads the
 * owned copy first, when the page was opened for one, then the catalog card that copy names, and
 * hands both to publishSnapshot. Repository reads run on workers, while fields are written after
 * the wait, once the load has checked that the model still exists and that its token is still the
 * current generation. Starting another load or calling cancelOwnedWork raises that generation, so
 * an older load stops at its next check. The setters share one helper that signals only real
 * changes.
 */
#include "features/card_details/card_details_view_model.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// Rethrows the stored exception to learn its type, since an exception_ptr cannot be inspected
// directly. Both CancellationError and an AppError of kind cancelled count; anything else is a
// real failure. The pointer must not be null, which is why load tests it first.
bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (const AppError& error) {
        return error.kind() == AppError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

// Writes `value` into `field` and tells the field's readers, but only when it changed.
template <typename Value>
void cardDetailsViewModelAssign(Value& field, Value value, CardDetailsViewModel* model,
                                void (CardDetailsViewModel::*changed)())
{
    // The comparison has to come before the move, which leaves `value` unspecified. The signal
    // goes out last, so a slot that reads the field sees the new value. Setting isLoading to false
    // when it is already false emits nothing.
    const bool differs = !(field == value);
    field = std::move(value);
    if (differs) {
        Q_EMIT(model->*changed)();
    }
}

// A free coroutine taking the QPointer by value keeps that pointer in its own frame, so it does
// not depend on the callback that started it. When the model is gone, it finishes without doing
// anything.
QCoro::Task<void> reloadQuietly(QPointer<CardDetailsViewModel> model)
{
    if (model) {
        auto reload = model->load(false);
        co_await std::move(reload);
    }
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here. The
// snapshot, identity and dependencies therefore exist before the parts that take them, and the
// flags and artwork are created before the copy actions dereference them. Moving those fields in
// the header would break this.
CardDetailsViewModel::CardDetailsViewModel(CardDetailsIdentity identity, CardDetailsDependencies dependencies,
                                           QObject* parent)
    : QObject(parent)
    , m_identity(std::move(identity))
    , m_dependencies(std::move(dependencies))
    , m_pageFlags(new CardDetailsPageFlags(this))
    , m_changeObservers(new CardDetailsChangeObservers(
          m_dependencies.notifications, [this] { return load(true); },
          [self = QPointer(this)] { return reloadQuietly(self); }, this))
    , m_artwork(new CardDetailsArtwork(m_snapshot, m_dependencies.imageCache, m_dependencies.catalogArtwork, this))
    , m_copyActions(new CardDetailsCopyActions(copyActionsPage(), *m_artwork, *m_pageFlags, this))
{
}

CardDetailsViewModel::~CardDetailsViewModel() = default;

// Raising the generation is what stops a running load: a load holding token 4 finds 5 after its
// wait and returns without publishing. The worker's read itself is not interrupted. The photo
// editor's data and its crop flag are cleared so that no crop sheet stays requested.
void CardDetailsViewModel::cancelOwnedWork()
{
    m_changeObservers->stopObservingCollection();
    advanceLoadGeneration();
    m_pageFlags->setPersonalPhotoEditorData(std::nullopt);
    m_pageFlags->setShowImageCrop(false);
}

// The callbacks capture this model directly, so whoever holds the result must not call them after
// the model is destroyed.
CardDetailsCopyActions::Page CardDetailsViewModel::copyActionsPage()
{
    return {m_snapshot,
            m_identity,
            m_dependencies,
            m_linkedScanID,
            m_wishlistItemID,
            [this] { return load(true); },
            [this] { return forgetDeletedFocusedCopy(); },
            [this](std::optional<WishlistItemID> entry) { setWishlistItemID(std::move(entry)); }};
}

bool CardDetailsViewModel::forgetDeletedFocusedCopy()
{
    // On an owned copy's page the deleted flag is set before the snapshot is cleared, so listeners
    // to snapshotChanged can already tell a deletion from a page that has not loaded. False tells
    // the caller that there is nothing left to reload.
    if (m_identity.ownedItemID()) {
        setDidDeleteFocusedCopy(true);
        setSnapshot(std::nullopt);
        return false;
    }
    if (m_dependencies.notifications) {
        m_dependencies.notifications->post(NotificationName::desktopRefresh);
    }
    if (m_snapshot && m_snapshot->focusedCopy) {
        m_snapshot->focusedCopy.reset();
        // The snapshot changed in place.
        Q_EMIT snapshotChanged();
    }
    return true;
}

std::int64_t CardDetailsViewModel::advanceLoadGeneration()
{
    ++m_loadGeneration;
    Q_EMIT loadGenerationChanged();
    return m_loadGeneration;
}

// The token identifies this load. If load A takes 1 and load B then takes 2, A resumes, sees that
// 1 is no longer current and returns, whichever read finishes first. A load that finds a snapshot
// already present leaves the loading state alone, so a refresh keeps the content on screen.
QCoro::Task<void> CardDetailsViewModel::load(bool showsLoading)
{
    const QPointer<CardDetailsViewModel> self(this);
    const std::int64_t token = advanceLoadGeneration();
    const bool showedLoading = showsLoading && !m_snapshot;
    if (showedLoading) {
        setIsLoading(true);
    }
    const auto store = m_dependencies.store;

    std::exception_ptr failure;
    std::optional<CollectionItemRecord> loadedFocus;
    std::optional<CardID> cardID;
    if (const auto* itemID = m_identity.ownedItemID()) {
        // The worker gets its own copies of the store handle and the ID, so it touches no field of
        // the model, which may be destroyed during the read.
        auto copyRead = runOnWorker([store, itemID = *itemID] { return store->collection()->item(itemID); });
        auto copy = co_await copyRead;
        // The pointer is tested first because isCurrent reads a field of the model. This pair of
        // checks is needed after each wait before anything is written.
        if (!self || !isCurrent(token)) {
            co_return;
        }
        if (copy.error) {
            // With a failed or missing copy, cardID stays empty and the catalog read below is
            // skipped. A missing copy is not an error: it is published as a deletion.
            failure = copy.error;
        } else if (!copy.value->has_value()) {
            setDidDeleteFocusedCopy(true);
            setSnapshot(std::nullopt);
        } else {
            cardID = (*copy.value)->item.cardID;
            loadedFocus = std::move(*copy.value);
        }
    } else {
        cardID = *m_identity.catalogCardID();
    }

    if (cardID) {
        auto catalogRead = runOnWorker([store, id = *cardID] { return store->catalog()->card(id); });
        auto catalog = co_await catalogRead;
        if (!self || !isCurrent(token)) {
            co_return;
        }
        if (catalog.error) {
            failure = catalog.error;
        } else if (!catalog.value->has_value()) {
            // A card absent from the catalog shows the generic error but is not logged, as no
            // exception was raised.
            setErrorMessage(L10n::text("error.generic"));
        } else {
            auto publication = publishSnapshot(std::move(**catalog.value), std::move(loadedFocus), *cardID, token);
            co_await std::move(publication);
            if (!self) {
                co_return;
            }
            // Clears the loading state even if this load did not set it, because an older load
            // that this one replaced may have set it and then returned early.
            if (isCurrent(token)) {
                setIsLoading(false);
            }
        }
    }

    // A cancelled read is not reported to the user and leaves the current error, artwork offer and
    // linked scan untouched.
    if (failure && !isCancellation(failure) && isCurrent(token)) {
        setErrorMessage(L10n::text("error.generic"));
        m_artwork->withdrawMissingArtworkOffer();
        setLinkedScanID(std::nullopt);
        UserFacingFailure::log(failure, "card_details_load");
    }
    if (showedLoading && isCurrent(token)) {
        setIsLoading(false);
    }
}

// Compares whole snapshots, so a reload that finds identical data signals nothing. Code that edits
// the snapshot in place bypasses this and must emit snapshotChanged itself.
void CardDetailsViewModel::setSnapshot(std::optional<CardDetailsSnapshot> value)
{
    cardDetailsViewModelAssign(m_snapshot, std::move(value), this, &CardDetailsViewModel::snapshotChanged);
}

void CardDetailsViewModel::setMarketplaces(std::vector<MarketplaceComparison> value)
{
    cardDetailsViewModelAssign(m_marketplaces, std::move(value), this, &CardDetailsViewModel::marketplacesChanged);
}

void CardDetailsViewModel::setLatestAnalysis(std::optional<ConditionAnalysisRun> value)
{
    cardDetailsViewModelAssign(m_latestAnalysis, std::move(value), this, &CardDetailsViewModel::latestAnalysisChanged);
}

void CardDetailsViewModel::setIsLoading(bool value)
{
    cardDetailsViewModelAssign(m_isLoading, value, this, &CardDetailsViewModel::isLoadingChanged);
}

void CardDetailsViewModel::setErrorMessage(std::optional<std::string> value)
{
    cardDetailsViewModelAssign(m_errorMessage, std::move(value), this, &CardDetailsViewModel::errorMessageChanged);
}

void CardDetailsViewModel::setDidDeleteFocusedCopy(bool value)
{
    cardDetailsViewModelAssign(m_didDeleteFocusedCopy, value, this, &CardDetailsViewModel::didDeleteFocusedCopyChanged);
}

// An empty value also disables retryLinkedRecognition, which throws without a linked scan.
void CardDetailsViewModel::setLinkedScanID(std::optional<ScanID> value)
{
    cardDetailsViewModelAssign(m_linkedScanID, std::move(value), this, &CardDetailsViewModel::linkedScanIDChanged);
}

void CardDetailsViewModel::setSavedDeckCount(std::int64_t value)
{
    cardDetailsViewModelAssign(m_savedDeckCount, value, this, &CardDetailsViewModel::savedDeckCountChanged);
}

// The stored entry decides what the next toggleWishlist does: with an entry it deletes, without
// one it adds.
void CardDetailsViewModel::setWishlistItemID(std::optional<WishlistItemID> value)
{
    cardDetailsViewModelAssign(m_wishlistItemID, std::move(value), this, &CardDetailsViewModel::wishlistItemIDChanged);
}

} // namespace tessavane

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
#include <QUuid>

#include <utility>

namespace tessavane {
namespace {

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
    const bool differs = !(field == value);
    field = std::move(value);
    if (differs) {
        Q_EMIT(model->*changed)();
    }
}

QCoro::Task<void> reloadQuietly(QPointer<CardDetailsViewModel> model)
{
    if (model) {
        auto reload = model->load(false);
        co_await std::move(reload);
    }
}

} // namespace

CardDetailsViewModel::CardDetailsViewModel(CardDetailsIdentity identity, CardDetailsDependencies dependencies,
                                           QObject* parent)
    : QObject(parent)
    , m_identity(std::move(identity))
    , m_dependencies(std::move(dependencies))
    , m_externalReload(new PresentationReloadGate(this))
    , m_relay(new QObject, [](QObject* relay) { relay->deleteLater(); })
{
    observeCollectionChanges();
    observePricingChanges();
}

CardDetailsViewModel::~CardDetailsViewModel()
{
    removeObservers();
}

void CardDetailsViewModel::observeCollectionChanges()
{
    if (m_collectionObserver || !m_dependencies.notifications) {
        return;
    }
    const std::weak_ptr<QObject> relay = m_relay;
    const QPointer<CardDetailsViewModel> self(this);
    m_collectionObserver = m_dependencies.notifications->addObserver(
        NotificationName::collectionDidChange, [relay, self](const Notification&) {
            if (const auto target = relay.lock()) {
                QMetaObject::invokeMethod(
                    target.get(),
                    [self] {
                        if (self) {
                            detached(self->load(true), "load the card page");
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    Q_EMIT collectionObserverChanged();
}

void CardDetailsViewModel::observePricingChanges()
{
    if (!m_dependencies.notifications) {
        return;
    }
    const std::weak_ptr<QObject> relay = m_relay;
    const QPointer<CardDetailsViewModel> self(this);
    m_pricingObserver = m_dependencies.notifications->addObserver(
        NotificationName::pricingDidChange, [relay, self](const Notification&) {
            if (const auto target = relay.lock()) {
                QMetaObject::invokeMethod(
                    target.get(),
                    [self] {
                        if (self) {
                            self->m_externalReload->request([self] { return reloadQuietly(self); });
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    Q_EMIT pricingObserverChanged();
}

void CardDetailsViewModel::removeObservers()
{
    if (m_collectionObserver) {
        m_dependencies.notifications->removeObserver(*m_collectionObserver);
        m_collectionObserver.reset();
    }
    if (m_pricingObserver) {
        m_dependencies.notifications->removeObserver(*m_pricingObserver);
        m_pricingObserver.reset();
    }
}

void CardDetailsViewModel::cancelOwnedWork()
{
    if (m_collectionObserver) {
        m_dependencies.notifications->removeObserver(*m_collectionObserver);
        m_collectionObserver.reset();
        Q_EMIT collectionObserverChanged();
    }
    advanceLoadGeneration();
    setPersonalPhotoEditorData(std::nullopt);
    setShowImageCrop(false);
}

std::int64_t CardDetailsViewModel::advanceLoadGeneration()
{
    ++m_loadGeneration;
    Q_EMIT loadGenerationChanged();
    return m_loadGeneration;
}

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
        auto copyRead = runOnWorker([store, itemID = *itemID] { return store->collection()->item(itemID); });
        auto copy = co_await copyRead;
        if (!self || !isCurrent(token)) {
            co_return;
        }
        if (copy.error) {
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
            setErrorMessage(L10n::text("error.generic"));
        } else {
            auto publication = publishSnapshot(std::move(**catalog.value), std::move(loadedFocus), *cardID, token);
            co_await std::move(publication);
            if (!self) {
                co_return;
            }
            if (isCurrent(token)) {
                setIsLoading(false);
            }
        }
    }

    if (failure && !isCancellation(failure) && isCurrent(token)) {
        setErrorMessage(L10n::text("error.generic"));
        setOffersMissingArtworkDownload(false);
        setLinkedScanID(std::nullopt);
        UserFacingFailure::log(failure, "card_details_load");
    }
    if (showedLoading && isCurrent(token)) {
        setIsLoading(false);
    }
}

void CardDetailsViewModel::setConfirmDelete(bool value)
{
    cardDetailsViewModelAssign(m_confirmDelete, value, this, &CardDetailsViewModel::confirmDeleteChanged);
}

void CardDetailsViewModel::setConfirmRemovePhoto(bool value)
{
    cardDetailsViewModelAssign(m_confirmRemovePhoto, value, this, &CardDetailsViewModel::confirmRemovePhotoChanged);
}

void CardDetailsViewModel::setShowMove(bool value)
{
    cardDetailsViewModelAssign(m_showMove, value, this, &CardDetailsViewModel::showMoveChanged);
}

void CardDetailsViewModel::setShowEdit(bool value)
{
    cardDetailsViewModelAssign(m_showEdit, value, this, &CardDetailsViewModel::showEditChanged);
}

void CardDetailsViewModel::setShowManual(bool value)
{
    cardDetailsViewModelAssign(m_showManual, value, this, &CardDetailsViewModel::showManualChanged);
}

void CardDetailsViewModel::setShowAdd(bool value)
{
    cardDetailsViewModelAssign(m_showAdd, value, this, &CardDetailsViewModel::showAddChanged);
}

void CardDetailsViewModel::setShowImageCrop(bool value)
{
    cardDetailsViewModelAssign(m_showImageCrop, value, this, &CardDetailsViewModel::showImageCropChanged);
}

void CardDetailsViewModel::setPersonalPhotoEditorData(std::optional<QByteArray> data)
{
    cardDetailsViewModelAssign(m_personalPhotoEditorData, std::move(data), this,
                               &CardDetailsViewModel::personalPhotoEditorDataChanged);
}

void CardDetailsViewModel::setSnapshot(std::optional<CardDetailsSnapshot> value)
{
    cardDetailsViewModelAssign(m_snapshot, std::move(value), this, &CardDetailsViewModel::snapshotChanged);
}

void CardDetailsViewModel::noteSnapshotChangedInPlace()
{
    Q_EMIT snapshotChanged();
}

void CardDetailsViewModel::setMarketplaces(std::vector<MarketplaceComparison> value)
{
    cardDetailsViewModelAssign(m_marketplaces, std::move(value), this, &CardDetailsViewModel::marketplacesChanged);
}

void CardDetailsViewModel::setLatestAnalysis(std::optional<ConditionAnalysisRun> value)
{
    cardDetailsViewModelAssign(m_latestAnalysis, std::move(value), this, &CardDetailsViewModel::latestAnalysisChanged);
}

void CardDetailsViewModel::setIsRefreshingPrice(bool value)
{
    cardDetailsViewModelAssign(m_isRefreshingPrice, value, this, &CardDetailsViewModel::isRefreshingPriceChanged);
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

void CardDetailsViewModel::setIsDownloadingArtwork(bool value)
{
    cardDetailsViewModelAssign(m_isDownloadingArtwork, value, this, &CardDetailsViewModel::isDownloadingArtworkChanged);
}

void CardDetailsViewModel::setOffersMissingArtworkDownload(bool value)
{
    cardDetailsViewModelAssign(m_offersMissingArtworkDownload, value, this,
                               &CardDetailsViewModel::offersMissingArtworkDownloadChanged);
}

void CardDetailsViewModel::setArtworkReloadToken(std::string value)
{
    cardDetailsViewModelAssign(m_artworkReloadToken, std::move(value), this,
                               &CardDetailsViewModel::artworkReloadTokenChanged);
}

void CardDetailsViewModel::renewArtworkReloadToken()
{
    setArtworkReloadToken(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
}

void CardDetailsViewModel::setLinkedScanID(std::optional<ScanID> value)
{
    cardDetailsViewModelAssign(m_linkedScanID, std::move(value), this, &CardDetailsViewModel::linkedScanIDChanged);
}

void CardDetailsViewModel::setSavedDeckCount(std::int64_t value)
{
    cardDetailsViewModelAssign(m_savedDeckCount, value, this, &CardDetailsViewModel::savedDeckCountChanged);
}

void CardDetailsViewModel::setWishlistItemID(std::optional<WishlistItemID> value)
{
    cardDetailsViewModelAssign(m_wishlistItemID, std::move(value), this, &CardDetailsViewModel::wishlistItemIDChanged);
}

} // namespace tessavane

#pragma once

#include "features/card_details/card_details_dependencies.h"
#include "features/collection/presentation_reload_gate.h"
#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"
#include "models/card_details/card_details_snapshot.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"
#include "models/condition/condition_analysis_run.h"
#include "models/pricing/marketplace_comparison.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The model of one card details page: a catalog card or one owned copy. It loads the page's data on worker threads,
// publishes only the newest load's results, and reloads when the collection or the prices change elsewhere. A field
// notifies (its `…Changed` signal) only when its value changes. Main thread only.
class CardDetailsViewModel : public QObject {
    Q_OBJECT

public:
    // Registers the collection and price observers; loads nothing until `load` is called.
    CardDetailsViewModel(CardDetailsIdentity identity, CardDetailsDependencies dependencies, QObject* parent = nullptr);
    // Removes both observers: a notification that arrives later does nothing.
    ~CardDetailsViewModel() override;

    // Published data.
    const std::optional<CardDetailsSnapshot>& snapshot() const { return m_snapshot; }
    const std::vector<MarketplaceComparison>& marketplaces() const { return m_marketplaces; }
    const std::optional<ConditionAnalysisRun>& latestAnalysis() const { return m_latestAnalysis; }
    bool isRefreshingPrice() const { return m_isRefreshingPrice; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }

    // Presentation flags, set by the page and its controls.
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool value);
    bool confirmRemovePhoto() const { return m_confirmRemovePhoto; }
    void setConfirmRemovePhoto(bool value);
    bool showMove() const { return m_showMove; }
    void setShowMove(bool value);
    bool showEdit() const { return m_showEdit; }
    void setShowEdit(bool value);
    bool showManual() const { return m_showManual; }
    void setShowManual(bool value);
    bool showAdd() const { return m_showAdd; }
    void setShowAdd(bool value);
    bool showImageCrop() const { return m_showImageCrop; }
    void setShowImageCrop(bool value);

    bool didDeleteFocusedCopy() const { return m_didDeleteFocusedCopy; }
    bool isDownloadingArtwork() const { return m_isDownloadingArtwork; }
    bool offersMissingArtworkDownload() const { return m_offersMissingArtworkDownload; }
    // A new UUID text whenever the card's artwork or the copy's photo changed; pictures are keyed on it.
    const std::string& artworkReloadToken() const { return m_artworkReloadToken; }
    const std::optional<ScanID>& linkedScanID() const { return m_linkedScanID; }
    std::int64_t savedDeckCount() const { return m_savedDeckCount; }
    const std::optional<WishlistItemID>& wishlistItemID() const { return m_wishlistItemID; }
    // The copy's photo handed to the crop editor.
    const std::optional<QByteArray>& personalPhotoEditorData() const { return m_personalPhotoEditorData; }
    void setPersonalPhotoEditorData(std::optional<QByteArray> data);

    const CardDetailsIdentity& identity() const { return m_identity; }
    const CardDetailsDependencies& dependencies() const { return m_dependencies; }
    // Raised by every load and by `cancelOwnedWork`; work started under an older value writes nothing more.
    std::int64_t loadGeneration() const { return m_loadGeneration; }
    bool observesCollection() const { return m_collectionObserver.has_value(); }
    bool observesPricing() const { return m_pricingObserver.has_value(); }
    // Coalesces the reloads that price changes cause.
    const PresentationReloadGate& externalReload() const { return *m_externalReload; }

    // Loads the page's data and publishes it; never fails. The loading state shows only while there is no snapshot.
    QCoro::Task<void> load(bool showsLoading);
    // Registers the collection observer again (a page that comes back); nothing when it is registered.
    void observeCollectionChanges();

    // Provider enrichment and missing artwork.
    QCoro::Task<void> enrichFromProvider();
    void refreshMissingArtworkOffer();
    QCoro::Task<void> downloadMissingArtwork();

    // Operations on the card and the copy in focus; those that find nothing to act on throw a cancellation error.
    QCoro::Task<void> toggleFavorite();
    QCoro::Task<void> toggleTrade();
    QCoro::Task<void> toggleSale();
    QCoro::Task<void> duplicate();
    QCoro::Task<void> deleteFocusedCopy();
    QCoro::Task<void> attachPhoto(QByteArray data);
    QCoro::Task<void> removePhoto();
    bool preparePersonalPhotoEditor();
    QCoro::Task<void> retryLinkedRecognition();
    QCoro::Task<void> refreshPrice();
    QCoro::Task<void> toggleWishlist();
    // Stops loading, the observation of collection changes and the page's own work; price changes still reload.
    void cancelOwnedWork();

Q_SIGNALS:
    void snapshotChanged();
    void marketplacesChanged();
    void latestAnalysisChanged();
    void isRefreshingPriceChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void confirmDeleteChanged();
    void confirmRemovePhotoChanged();
    void showMoveChanged();
    void showEditChanged();
    void showManualChanged();
    void showAddChanged();
    void didDeleteFocusedCopyChanged();
    void isDownloadingArtworkChanged();
    void offersMissingArtworkDownloadChanged();
    void artworkReloadTokenChanged();
    void showImageCropChanged();
    void linkedScanIDChanged();
    void savedDeckCountChanged();
    void wishlistItemIDChanged();
    void loadGenerationChanged();
    void collectionObserverChanged();
    void pricingObserverChanged();
    void personalPhotoEditorDataChanged();

private:
    // Runs `write` on a worker, then (the model still there) renews the artwork token when asked and reloads.
    QCoro::Task<void> writeThenReload(std::function<void()> write, bool renewsArtwork = false);
    QCoro::Task<void> publishSnapshot(CatalogCardDetail catalog, std::optional<CollectionItemRecord> loadedFocus,
                                      CardID cardID, std::int64_t token);
    bool isCurrent(std::int64_t token) const { return m_loadGeneration == token; }
    std::int64_t advanceLoadGeneration();
    void observePricingChanges();
    void removeObservers();

    void setSnapshot(std::optional<CardDetailsSnapshot> value);
    // Tells the snapshot's readers about a change made to it in place.
    void noteSnapshotChangedInPlace();
    void setMarketplaces(std::vector<MarketplaceComparison> value);
    void setLatestAnalysis(std::optional<ConditionAnalysisRun> value);
    void setIsRefreshingPrice(bool value);
    void setIsLoading(bool value);
    void setErrorMessage(std::optional<std::string> value);
    void setDidDeleteFocusedCopy(bool value);
    void setIsDownloadingArtwork(bool value);
    void setOffersMissingArtworkDownload(bool value);
    void setArtworkReloadToken(std::string value);
    // Stores a fresh upper-case UUID text in `artworkReloadToken`.
    void renewArtworkReloadToken();
    void setLinkedScanID(std::optional<ScanID> value);
    void setSavedDeckCount(std::int64_t value);
    void setWishlistItemID(std::optional<WishlistItemID> value);

    std::optional<CardDetailsSnapshot> m_snapshot;
    std::vector<MarketplaceComparison> m_marketplaces;
    std::optional<ConditionAnalysisRun> m_latestAnalysis;
    bool m_isRefreshingPrice = false;
    bool m_isLoading = false;
    std::optional<std::string> m_errorMessage;
    bool m_confirmDelete = false;
    bool m_confirmRemovePhoto = false;
    bool m_showMove = false;
    bool m_showEdit = false;
    bool m_showManual = false;
    bool m_showAdd = false;
    bool m_didDeleteFocusedCopy = false;
    bool m_isDownloadingArtwork = false;
    bool m_offersMissingArtworkDownload = false;
    std::string m_artworkReloadToken;
    bool m_showImageCrop = false;
    std::optional<ScanID> m_linkedScanID;
    std::int64_t m_savedDeckCount = 0;
    std::optional<WishlistItemID> m_wishlistItemID;
    const CardDetailsIdentity m_identity;
    const CardDetailsDependencies m_dependencies;
    std::int64_t m_loadGeneration = 0;
    std::optional<NotificationCenter::Token> m_collectionObserver;
    std::optional<NotificationCenter::Token> m_pricingObserver;
    PresentationReloadGate* m_externalReload;
    std::optional<QByteArray> m_personalPhotoEditorData;
    // Lives on the main thread for as long as the model; observers reach the model only through it, so a
    // notification posted on any thread runs its work on the main thread and none once the model is gone.
    std::shared_ptr<QObject> m_relay;
};

} // namespace tessavane

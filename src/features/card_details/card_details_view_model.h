#pragma once

#include "features/card_details/card_details_artwork.h"
#include "features/card_details/card_details_change_observers.h"
#include "features/card_details/card_details_copy_actions.h"
#include "features/card_details/card_details_dependencies.h"
#include "features/card_details/card_details_page_flags.h"
#include "foundation/ids/typed_id.h"
#include "models/card_details/card_details_snapshot.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"
#include "models/condition/condition_analysis_run.h"
#include "models/pricing/marketplace_comparison.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The model of one card details page: a catalog card or one owned copy. It loads the page's data on worker threads
// and publishes only the newest load's results. It owns one part per job, each with its own properties, which the
// views reach through it: the page's flags, the observers that reload it when the collection or the prices change
// elsewhere, its artwork, and the actions on the card and the copy. A field notifies (its `…Changed` signal) only
// when its value changes. Main thread only.
class CardDetailsViewModel : public QObject {
    Q_OBJECT

public:
    // Registers the collection and price observers; loads nothing until `load` is called.
    CardDetailsViewModel(CardDetailsIdentity identity, CardDetailsDependencies dependencies, QObject* parent = nullptr);
    ~CardDetailsViewModel() override;

    // ---- The page's parts, each with its own state and signals ----

    // The confirmations and sheets, set by the page and its controls.
    CardDetailsPageFlags& pageFlags() const { return *m_pageFlags; }
    CardDetailsChangeObservers& changeObservers() const { return *m_changeObservers; }
    // The missing artwork's offer and download, and the token pictures are keyed on.
    CardDetailsArtwork& artwork() const { return *m_artwork; }
    CardDetailsCopyActions& copyActions() const { return *m_copyActions; }

    // Published data.
    const std::optional<CardDetailsSnapshot>& snapshot() const { return m_snapshot; }
    const std::vector<MarketplaceComparison>& marketplaces() const { return m_marketplaces; }
    const std::optional<ConditionAnalysisRun>& latestAnalysis() const { return m_latestAnalysis; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    bool didDeleteFocusedCopy() const { return m_didDeleteFocusedCopy; }
    const std::optional<ScanID>& linkedScanID() const { return m_linkedScanID; }
    std::int64_t savedDeckCount() const { return m_savedDeckCount; }
    const std::optional<WishlistItemID>& wishlistItemID() const { return m_wishlistItemID; }

    const CardDetailsIdentity& identity() const { return m_identity; }
    const CardDetailsDependencies& dependencies() const { return m_dependencies; }
    // Raised by every load and by `cancelOwnedWork`; work started under an older value writes nothing more.
    std::int64_t loadGeneration() const { return m_loadGeneration; }

    // Loads the page's data and publishes it; never fails. The loading state shows only while there is no snapshot.
    QCoro::Task<void> load(bool showsLoading);
    // Fetches the card's full record from its provider and reloads.
    QCoro::Task<void> enrichFromProvider();
    // Stops loading, the observation of collection changes and the page's own work; price changes still reload.
    void cancelOwnedWork();

Q_SIGNALS:
    void snapshotChanged();
    void marketplacesChanged();
    void latestAnalysisChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void didDeleteFocusedCopyChanged();
    void linkedScanIDChanged();
    void savedDeckCountChanged();
    void wishlistItemIDChanged();
    void loadGenerationChanged();

private:
    QCoro::Task<void> publishSnapshot(CatalogCardDetail catalog, std::optional<CollectionItemRecord> loadedFocus,
                                      CardID cardID, std::int64_t token);
    bool isCurrent(std::int64_t token) const { return m_loadGeneration == token; }
    std::int64_t advanceLoadGeneration();
    // What the copy actions read of the page and ask of it.
    CardDetailsCopyActions::Page copyActionsPage();
    // After the copy in focus was deleted. An owned copy's page shows it gone and answers false; a card's page
    // announces the refresh, drops the copy from its snapshot and answers true: it is to be reloaded.
    bool forgetDeletedFocusedCopy();

    void setSnapshot(std::optional<CardDetailsSnapshot> value);
    void setMarketplaces(std::vector<MarketplaceComparison> value);
    void setLatestAnalysis(std::optional<ConditionAnalysisRun> value);
    void setIsLoading(bool value);
    void setErrorMessage(std::optional<std::string> value);
    void setDidDeleteFocusedCopy(bool value);
    void setLinkedScanID(std::optional<ScanID> value);
    void setSavedDeckCount(std::int64_t value);
    // Loads publish the stored entry; the wishlist action the one it made or removed.
    void setWishlistItemID(std::optional<WishlistItemID> value);

    std::optional<CardDetailsSnapshot> m_snapshot;
    std::vector<MarketplaceComparison> m_marketplaces;
    std::optional<ConditionAnalysisRun> m_latestAnalysis;
    bool m_isLoading = false;
    std::optional<std::string> m_errorMessage;
    bool m_didDeleteFocusedCopy = false;
    std::optional<ScanID> m_linkedScanID;
    std::int64_t m_savedDeckCount = 0;
    std::optional<WishlistItemID> m_wishlistItemID;
    const CardDetailsIdentity m_identity;
    const CardDetailsDependencies m_dependencies;
    std::int64_t m_loadGeneration = 0;

    CardDetailsPageFlags* m_pageFlags;
    CardDetailsChangeObservers* m_changeObservers;
    CardDetailsArtwork* m_artwork;
    CardDetailsCopyActions* m_copyActions;
};

} // namespace tessavane

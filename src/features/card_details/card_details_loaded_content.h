#pragma once

#include "features/card_details/card_details_market_section.h"
#include "features/card_details/catalog_navigation.h"
#include "features/owned_copies/card_ownership_image_model.h"
#include "foundation/ids/typed_id.h"
#include "models/card_details/card_detail_origin.h"
#include "models/card_details/card_details_snapshot.h"
#include "models/condition/condition_analysis_run.h"
#include "models/pricing/marketplace_comparison.h"

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace tessavane {

class CatalogImageLoading;
class CatalogImageView;
class TessavaneFilePanels;
class UserActionFeedbackCenter;

// The pictures of the page's card: its focused copy's photo and catalog artwork, or the card's artwork alone.
CardOwnershipImageModel cardDetailsImageModel(const CardDetailsSnapshot& snapshot);

// What the loaded content reads of the page model besides the snapshot; live, handed again on every change.
struct CardDetailsContentState {
    std::vector<MarketplaceComparison> marketplaces;
    std::optional<ConditionAnalysisRun> latestAnalysis;
    bool isRefreshingPrice = false;
    bool offersMissingArtworkDownload = false;
    bool isDownloadingArtwork = false;
    std::string artworkReloadToken;
    std::optional<WishlistItemID> wishlistItemID;
    std::optional<ScanID> linkedScanID;
    std::int64_t savedDeckCount = 0;
};

// The page model's presentation flags that controls raise; the page answers each with a sheet or a confirmation.
enum class CardDetailsPageFlag {
    confirmRemovePhoto,
    showImageCrop,
    showEdit,
    showMove,
    showAdd,
    showManual,
    confirmDelete
};

// What the controls run on the page model. An empty operation is an action whose area is not built yet: its control
// is not shown.
struct CardDetailsPageOperations {
    using Operation = std::function<QCoro::Task<void>()>;

    std::function<void(CardDetailsPageFlag)> raise = [](CardDetailsPageFlag) {};
    // Whether the sheet a flag presents exists; a flag without one hides its control.
    std::function<bool(CardDetailsPageFlag)> presents = [](CardDetailsPageFlag) { return true; };

    Operation duplicate;
    Operation toggleFavorite;
    Operation toggleTrade;
    Operation toggleSale;
    Operation toggleWishlist;
    Operation refreshPrice;
    Operation downloadMissingArtwork;
    Operation enrichFromProvider;
    Operation retryLinkedRecognition;
    std::function<QCoro::Task<void>(QByteArray)> attachPhoto;
    // Loads the photo for the crop editor; false when it cannot be read.
    std::function<bool()> preparePersonalPhotoEditor;
    std::function<void()> refreshMissingArtworkOffer;
    // Pushes the build-around-deck page of the card.
    std::function<void(const CardID&)> openBuildAround;
};

// Where the content is shown: the origin, the window's banners, the close action and the page's navigation.
struct CardDetailsContentEnvironment {
    CardDetailOrigin origin = CardDetailOrigin::catalog;
    // Null: the uninjected center.
    UserActionFeedbackCenter* feedback = nullptr;
    std::function<void()> dismiss = [] {};
    CatalogNavigationClient navigation;
    // Null: the photo buttons are not shown. Must outlive the content.
    TessavaneFilePanels* filePanels = nullptr;
    std::function<void(const CardID&)> openOwnedCopies;
    std::function<void(const CardID&)> openComparePrices;
    std::function<void(const CardID&, const std::optional<CardVariantID>&)> openPriceHistory;
    ExternalLinkOpener openLink = desktopLinkOpener();
    std::shared_ptr<const CatalogImageLoading> imageLoading;
    bool usesCompactLandscapeLayout = false;
};

// The card page once its model holds a snapshot: the back control, the header slots, the artwork column beside (from
// 760 wide) or above the ownership and market sections, the facts, the flavour text and the footer, at most 1080
// wide at the leading edge. The snapshot is fixed; the model's live fields come through `setState`. Every
// asynchronous action runs as a tracked action of the feedback center in a task of its own that outlives the view.
class CardDetailsLoadedContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 1080;

    CardDetailsLoadedContent(CardDetailsSnapshot snapshot, CardDetailsContentState state,
                             CardDetailsPageOperations operations, CardDetailsContentEnvironment environment,
                             QWidget* parent = nullptr);

    const CardDetailsSnapshot& snapshot() const { return m_snapshot; }
    const CardDetailsContentState& state() const { return m_state; }
    // Rebuilds the blocks from the same snapshot.
    void setState(CardDetailsContentState state);

    CardOwnershipImageSource imageSource() const { return m_imageSource; }
    void setImageSource(CardOwnershipImageSource source);

    // The market caption: the valuation's retrieval time (abbreviated date, short time), else "ui.updated_today".
    static std::string updatedText(const std::optional<CardValuation>& valuation);
    // "card.add_to_collection" without owned copies, else "card.add_another".
    static std::string addButtonKey(std::int64_t ownedQuantity);

signals:
    void imageSourceChanged(CardOwnershipImageSource source);
    // The picture asks to be shown enlarged.
    void enlargeRequested();

private:
    void rebuild();
    QWidget* contentHeader(QWidget* parent);
    QWidget* primaryColumns(QWidget* parent);
    QWidget* artworkColumn(QWidget* parent);
    QWidget* detailsColumn(QWidget* parent);
    QWidget* focusedCopyActions(const CollectionItemRecord& copy, QWidget* parent);
    QWidget* ownershipFlags(const CollectionItemRecord& copy, QWidget* parent);
    QWidget* photoControls(const CollectionItemRecord& copy, QWidget* parent);
    QWidget* picture(QWidget* parent);
    QAbstractButton* addToCollectionButton(QWidget* parent);
    QAbstractButton* wishlistControl(QWidget* parent);
    QWidget* marketSection(QWidget* parent);
    QWidget* pageFooter(QWidget* parent);

    UserActionFeedbackCenter& feedback() const;
    // Starts a tracked action in a task of its own; the content may go before it ends.
    void track(std::optional<std::string> progressKey, std::string successKey, std::string failureKey,
               std::string operation, CardDetailsPageOperations::Operation work) const;
    void editPhoto() const;

    CardDetailsSnapshot m_snapshot;
    CardDetailsContentState m_state;
    CardDetailsPageOperations m_operations;
    CardDetailsContentEnvironment m_environment;
    CardOwnershipImageSource m_imageSource = CardOwnershipImageSource::catalog;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_outer = nullptr;
};

} // namespace tessavane

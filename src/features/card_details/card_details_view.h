#pragma once

#include "features/card_details/card_details_later_sheets.h"
#include "features/card_details/card_details_loaded_content.h"
#include "features/card_details/card_details_view_model.h"
#include "features/card_details/card_image_viewer.h"
#include "features/card_details/catalog_navigation.h"
#include "features/collection_item/collection_item_model_services.h"
#include "models/card_details/card_detail_origin.h"
#include "models/card_details/card_details_snapshot.h"
#include "ui/components/user_confirming.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QStackedWidget;

namespace tessavane {

class DesktopPageScroll;
class TessavaneFilePanels;
class UserActionFeedbackCenter;

// What a card page reaches outside its identity and origin.
struct CardDetailsPageServices {
    // What the page's model reaches; without it the page never creates a model.
    std::optional<CardDetailsDependencies> dependencies;
    // What the add and edit sheets reach.
    std::optional<CollectionItemModelServices> collectionItems;
    // The banners of the page's actions; the uninjected center when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // Message boxes when null.
    std::shared_ptr<UserConfirming> confirmations;
    // None shown when null.
    std::shared_ptr<CardDetailsLaterSheets> laterSheets;
    // How the loaded content opens catalog links.
    CatalogNavigationClient navigation;
    // Null: the photo buttons are not shown.
    std::shared_ptr<TessavaneFilePanels> filePanels;
    // Push the price comparison and the price history; empty: their controls are not shown.
    std::function<void(const CardID&)> openComparePrices;
    std::function<void(const CardID&, const std::optional<CardVariantID>&)> openPriceHistory;
    // Pushes the Decks page built around the card; empty: its link is not shown.
    std::function<void(const CardID&)> openBuildAround;
};

// The page every screen opens for one card: a catalog card or one owned copy. It creates and keeps one model, loads
// it each time it comes on screen and parks it when it leaves, shows the loaded content, the error, the loading
// placeholder or an empty state, and presents the confirmations and sheets the model's flags ask for. When the copy
// it was opened for is gone it closes itself, then posts the desktop refresh on a later turn of the event loop.
// Main thread only.
class CardDetailsView : public QWidget {
    Q_OBJECT

public:
    // The first of these that applies is shown.
    enum class State {
        loaded,
        error,
        loading,
        placeholder,
    };

    CardDetailsView(CardDetailsIdentity identity, CardDetailOrigin origin, CardDetailsPageServices services,
                    QWidget* parent = nullptr);
    ~CardDetailsView() override;

    // Closes the page (pops it); nothing by default.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    const CardDetailsIdentity& identity() const { return m_identity; }
    CardDetailOrigin origin() const { return m_origin; }
    CardDetailsViewModel* model() const { return m_model; }
    State state() const { return m_state; }
    // The card's name once a snapshot is shown, else the text of "card.details".
    QString navigationTitle() const;
    // The loaded content while shown.
    CardDetailsLoadedContent* loadedContent() const { return m_content; }
    // Which picture the artwork column and the enlarged picture show.
    CardOwnershipImageSource imageSource() const { return m_imageSource; }
    bool showsEnlargedImage() const { return m_showEnlargedImage; }

    // The start task: creates the model when there is none, then loads it.
    QCoro::Task<void> start();

signals:
    void stateChanged();
    void navigationTitleChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void adopt(CardDetailsViewModel* model);
    void syncState();
    void syncContent();
    CardDetailsPageOperations operations() const;
    CardDetailsContentEnvironment contentEnvironment() const;
    void setImageSource(CardOwnershipImageSource source);
    void syncEnlargedImage();
    void syncConfirmDelete();
    void syncConfirmRemovePhoto();
    void syncShowMove();
    void syncShowEdit();
    void syncShowManual();
    void syncShowAdd();
    void syncShowImageCrop();
    void followPhotoPresence();
    void followDidDeleteFocusedCopy();
    void applyDefaultImageSource();
    void scheduleDesktopCollectionRefreshAfterNavigationPop();
    QCoro::Task<void> removeCopy();
    QCoro::Task<void> removePhoto();
    QCoro::Task<void> saveCroppedPhoto(QByteArray cropped);
    QCoro::Task<void> reloadAfterSheet(bool appliesDefaultImageSource);
    void whenSheetCloses(QDialog* sheet, std::function<void()> closed);
    UserActionFeedbackCenter& feedback() const;
    QWidget* sheetWindow();
    const CollectionItemRecord* focusedCopy() const;
    std::optional<bool> photoPresence() const;

    const CardDetailsIdentity m_identity;
    const CardDetailOrigin m_origin;
    CardDetailsPageServices m_services;
    std::function<void()> m_dismiss;

    QPointer<CardDetailsViewModel> m_model;
    State m_state = State::placeholder;
    QString m_title;
    CardOwnershipImageSource m_imageSource = CardOwnershipImageSource::catalog;
    bool m_showEnlargedImage = false;
    std::optional<bool> m_photoPresence;
    std::optional<bool> m_didDeleteFocusedCopy;
    bool m_askingDelete = false;
    bool m_askingRemovePhoto = false;
    QPointer<QWidget> m_editSheet;
    QPointer<QWidget> m_addSheet;

    QStackedWidget* m_states = nullptr;
    DesktopPageScroll* m_scroll = nullptr;
    CardDetailsLoadedContent* m_content = nullptr;
    QPointer<CardImageViewer> m_viewer;
    QWidget* m_error = nullptr;
    QLabel* m_errorMessage = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_placeholder = nullptr;
};

} // namespace tessavane

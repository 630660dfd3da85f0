#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/catalog/set_detail_view_model.h"
#include "features/catalog/set_editor_view_model.h"
#include "ui/navigation/navigation_page_registry.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QButtonGroup;

namespace tessavane {

class ExplicitSearchField;
class OfflineArtworkConfirmationPresenter;
class OfflineArtworkPrefetchViewModel;
class OfflineArtworkServices;
class OfflineArtworkStatusCard;
class SetCompletionPanel;
class SetDetailCardBrowser;
class SetEditorView;
class SetIdentityHeader;
class UserActionFeedbackCenter;

// What a set page reads and changes, and where it reports.
struct SetPageDependencies {
    SetDetailServices services;
    // The edit sheet's; without them the sheet shows only its progress and Cancel.
    std::optional<SetEditorServices> editor;
    // The goal and resync banners; the uninjected center when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // The offline-artwork card's services; without them the page shows no card.
    std::shared_ptr<OfflineArtworkServices> offlineArtwork;
    // Shows the catalog image download status page; without it the card offers no progress page.
    std::function<void()> openDownloadStatus;
};

// The page of one catalog set: the summary card (header, completion, the ownership and completion-mode pickers and
// the action row) once the set or its completion is loaded, the set's search field and its card browser, with edit
// and resync in the page's toolbar and context menu. It loads each time it comes on screen, after the editor sheet
// finishes or closes, and after a resync. Cards open their pages through the navigation client. Without
// dependencies it reads nothing and shows its empty state.
class SetDetailView : public QWidget {
    Q_OBJECT

public:
    SetDetailView(std::optional<SetPageDependencies> dependencies, SetID setID, CatalogNavigationContext navigation,
                  QWidget* parent = nullptr);
    ~SetDetailView() override;

    SetDetailViewModel& model() const { return *m_model; }
    // What the page's links open through, and what pages built under it inherit.
    const CatalogNavigationContext& navigation() const { return m_navigation; }
    // The catalog destinations the page registered itself, when nothing above it owned them.
    const NavigationPageRegistry& destinations() const { return m_destinations; }

    // Null until the set or its completion is loaded.
    QWidget* summaryPanel() const;
    SetIdentityHeader* header() const { return m_header; }
    QAbstractButton* filterSegment(MissingCardScope scope) const;
    QAbstractButton* modeSegment(CompletionMode mode) const;
    QAbstractButton* missingCardsButton() const { return m_missingCards; }
    QAbstractButton* checklistButton() const { return m_checklist; }
    QAbstractButton* goalButton() const { return m_goal; }
    QAction* editAction() const { return m_edit; }
    QAction* resyncAction() const { return m_resync; }
    ExplicitSearchField* searchField() const { return m_search; }
    SetDetailCardBrowser* browser() const { return m_browser; }
    // The open editor sheet, else null.
    SetEditorView* editor() const;

    // What a card tile does: pushes the card's page.
    void openCard(const CardID& card);
    QCoro::Task<void> reload();
    // A load started by the page is still running.
    bool isLoading() const { return m_loadsRunning > 0; }
    // The set's offline artwork, made after the page's first load; none without its services.
    OfflineArtworkPrefetchViewModel* prefetchModel() const { return m_prefetch; }
    // Hidden unless the model's state asks for it.
    OfflineArtworkStatusCard* offlineArtworkCard() const { return m_offlineCard; }
    OfflineArtworkConfirmationPresenter* offlineArtworkConfirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolbar();
    QWidget* buildSummaryPanel();
    QWidget* buildOwnershipControls(QWidget* parent);
    QWidget* buildActionRow(QWidget* parent);
    QWidget* makeCardTile(const CatalogCardSummary& card);
    void presentEditor();
    void refreshContent();
    void refreshFilters();
    void refreshActions();
    void refreshBrowser();
    void followPageSize();
    void arrangeOwnershipControls();
    QCoro::Task<void> loadOfflineArtwork();
    void refreshOfflineArtwork();

    std::optional<SetPageDependencies> m_dependencies;
    SetDetailViewModel* m_model = nullptr;
    NavigationPageRegistry m_destinations;
    CatalogNavigationContext m_navigation;
    QWidget* m_summary = nullptr;
    SetIdentityHeader* m_header = nullptr;
    SetCompletionPanel* m_completion = nullptr;
    QWidget* m_ownership = nullptr;
    QBoxLayout* m_ownershipLayout = nullptr;
    QWidget* m_filterPicker = nullptr;
    QWidget* m_modePicker = nullptr;
    QButtonGroup* m_filters = nullptr;
    QButtonGroup* m_modes = nullptr;
    QAbstractButton* m_missingCards = nullptr;
    QAbstractButton* m_checklist = nullptr;
    QAbstractButton* m_goal = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_resync = nullptr;
    ExplicitSearchField* m_search = nullptr;
    SetDetailCardBrowser* m_browser = nullptr;
    QPointer<SetEditorView> m_editor;
    std::int64_t m_persistedPageSize;
    int m_loadsRunning = 0;
    OfflineArtworkPrefetchViewModel* m_prefetch = nullptr;
    OfflineArtworkStatusCard* m_offlineCard = nullptr;
    OfflineArtworkConfirmationPresenter* m_confirmation = nullptr;
};

} // namespace tessavane

#pragma once

#include "features/collection/collection_page_workspace.h"
#include "features/notices/notice_destination_opening.h"
#include "features/settings/desktop_settings_category.h"
#include "features/settings/settings_page_workspace.h"
#include "foundation/ids/typed_id.h"
#include "models/card_details/card_detail_origin.h"
#include "ui/navigation/desktop_destination.h"
#include "ui/settings/desktop_preferences.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tessavane {

class CollectionBrowseSession;
class DesktopBackupRestoring;
class DesktopFilePanels;
class DesktopFileRestoreSession;
class NotificationCenter;
class DesktopRestoreConfirming;
class TimerSource;
class TessavaneFilePanels;
class UserActionFeedbackCenter;
class PreferenceStore;

// The modal panels the workspace's commands open.
struct DesktopWorkspacePanels {
    std::shared_ptr<TessavaneFilePanels> files;
    std::shared_ptr<DesktopFilePanels> images;
    std::shared_ptr<DesktopRestoreConfirming> restoreConfirmation;

    // The desktop's own dialogs, centred over `parent` (may be null).
    static DesktopWorkspacePanels desktop(QWidget* parent = nullptr);
};

// The navigation state of the one main window: the page shown, the detail pages and sheets requested, and the
// requests that pages hand each other. Pages never navigate by themselves: they write a request here and the view
// that serves it resets it. Main thread only.
//
// Every property has its own change signal. A setter stores an equal value silently (identifiers by their text,
// lists element by element, the collection session by identity) and notifies only a real change.
class DesktopWorkspace : public CollectionPageWorkspace, public NoticeDestinationOpening, public SettingsPageWorkspace {
    Q_OBJECT

public:
    // With no destination, the stored start page (read once from `preferences`) decides the first page.
    explicit DesktopWorkspace(std::optional<DesktopDestination> destination = std::nullopt, QObject* parent = nullptr);
    DesktopWorkspace(std::optional<DesktopDestination> destination, const PreferenceStore& preferences,
                     std::shared_ptr<TimerSource> feedbackTimers = nullptr, QObject* parent = nullptr);
    ~DesktopWorkspace() override;

    // The constant companions.
    CollectionBrowseSession& collectionBrowse() const override { return *m_collectionBrowse; }
    DesktopFileRestoreSession& fileRestore() const { return *m_fileRestore; }
    UserActionFeedbackCenter& actionFeedback() const override { return *m_actionFeedback; }

    // The panels opened by openCardImages and the restore; the desktop's dialogs until replaced.
    void setPanels(DesktopWorkspacePanels panels);
    const DesktopWorkspacePanels& panels() const { return m_panels; }

    DesktopDestination destination() const override { return m_destination; }
    bool searchFocused() const override { return m_searchFocused; }
    const std::vector<std::filesystem::path>& pendingImageURLs() const { return m_pendingImageURLs; }
    bool openLiveCamera() const { return m_openLiveCamera; }
    bool showCatalogSetup() const { return m_showCatalogSetup; }
    const std::optional<CardID>& showCardDetail() const { return m_showCardDetail; }
    const std::optional<CollectionItemID>& showOwnedDetail() const override { return m_showOwnedDetail; }
    CardDetailOrigin ownedDetailOrigin() const { return m_ownedDetailOrigin; }
    const std::optional<CollectionItemID>& homeQuickLookItemID() const { return m_homeQuickLookItemID; }
    const std::optional<SetID>& showSetDetail() const { return m_showSetDetail; }
    const std::optional<LocationID>& showLocationDetail() const { return m_showLocationDetail; }
    bool showKeyboardShortcuts() const { return m_showKeyboardShortcuts; }
    bool showMemoryUsage() const { return m_showMemoryUsage; }
    DesktopSettingsCategory settingsCategory() const override { return m_settingsCategory; }
    // The session of the collection page while it is shown; null otherwise.
    const DesktopCollectionSessionHandle& collectionSession() const { return m_collectionSession; }

    void setDestination(DesktopDestination destination) override;
    void setSearchFocused(bool focused) override;
    void setPendingImageURLs(std::vector<std::filesystem::path> urls);
    void setOpenLiveCamera(bool open);
    void setShowCatalogSetup(bool show);
    void setShowCardDetail(std::optional<CardID> card);
    void setShowOwnedDetail(std::optional<CollectionItemID> item) override;
    void setOwnedDetailOrigin(CardDetailOrigin origin);
    void setHomeQuickLookItemID(std::optional<CollectionItemID> item);
    void setShowSetDetail(std::optional<SetID> set);
    void setShowLocationDetail(std::optional<LocationID> location) override;
    void setShowKeyboardShortcuts(bool show);
    void setShowMemoryUsage(bool show) override;
    void setSettingsCategory(DesktopSettingsCategory category) override;
    void setCollectionSession(DesktopCollectionSessionHandle session) override;
    QObject& workspaceObject() override { return *this; }
    void onSettingsCategoryChanged(QObject& context, std::function<void()> changed) override;

    // What the sidebar and the page commands do: leaves the pages pushed on the detail column, then shows
    // `destination` (silently when it is already shown).
    void showDestination(DesktopDestination destination);
    // Asks the detail column back to its root page and clears the set and location requests.
    void leaveDetailPages();

    // Records the origin, then requests the owned copy's page; the destination stays.
    void openOwned(const CollectionItemID& item, CardDetailOrigin origin) override;
    void previewOwned(const CollectionItemID& item);
    void closeHomeQuickLook();
    // Requests the set's page, then shows the sets destination.
    void openSet(const SetID& set);
    // Shows the notice's page as the sidebar would.
    void open(AppNoticeDestination destination) override;
    void openLiveCameraScan();
    // Asks for pictures; when some are chosen they replace the waiting list and the scan import is shown.
    void openCardImages(bool multiple);
    // The Find command: the search of the page in front, else the collection page's.
    void focusSearch();
    // How the window focuses the search of the page in front; false when that page has none.
    void setFrontPageSearchFocus(std::function<bool()> focus) { m_frontPageSearchFocus = std::move(focus); }

    // The restore from the menu: panel, confirmation, restore, banner, refresh. `restorer` is null while launch has
    // not finished. A request while a restore runs returns at once.
    // `notifications` hears that the database was replaced, whatever the outcome, once a restore ran.
    void startFileRestore(std::shared_ptr<DesktopBackupRestoring> restorer, NotificationCenter& notifications);
    QCoro::Task<void> performFileRestoreFromMenu(std::shared_ptr<DesktopBackupRestoring> restorer,
                                                 NotificationCenter& notifications);
    QCoro::Task<void> runFileRestore(std::filesystem::path from, std::shared_ptr<DesktopBackupRestoring> restorer,
                                     NotificationCenter& notifications);
    bool confirmFileRestore();

signals:
    void destinationChanged();
    // searchFocusedChanged is the page contract's.
    void pendingImageURLsChanged();
    void openLiveCameraChanged();
    void showCatalogSetupChanged();
    void showCardDetailChanged();
    void showOwnedDetailChanged();
    void ownedDetailOriginChanged();
    void homeQuickLookItemIDChanged();
    void showSetDetailChanged();
    void showLocationDetailChanged();
    void showKeyboardShortcutsChanged();
    void showMemoryUsageChanged();
    void settingsCategoryChanged();
    void collectionSessionChanged();
    // The detail column is to pop every page pushed on its path.
    void leaveDetailPagesRequested();

private:
    CollectionBrowseSession* m_collectionBrowse;
    DesktopFileRestoreSession* m_fileRestore;
    UserActionFeedbackCenter* m_actionFeedback;
    DesktopWorkspacePanels m_panels;

    DesktopDestination m_destination = DesktopDestination::home;
    bool m_searchFocused = false;
    std::vector<std::filesystem::path> m_pendingImageURLs;
    bool m_openLiveCamera = false;
    bool m_showCatalogSetup = false;
    std::optional<CardID> m_showCardDetail;
    std::optional<CollectionItemID> m_showOwnedDetail;
    CardDetailOrigin m_ownedDetailOrigin = CardDetailOrigin::home;
    std::optional<CollectionItemID> m_homeQuickLookItemID;
    std::optional<SetID> m_showSetDetail;
    std::optional<LocationID> m_showLocationDetail;
    bool m_showKeyboardShortcuts = false;
    bool m_showMemoryUsage = false;
    DesktopSettingsCategory m_settingsCategory = DesktopSettingsCategory::general;
    DesktopCollectionSessionHandle m_collectionSession;
    std::function<bool()> m_frontPageSearchFocus;
};

} // namespace tessavane

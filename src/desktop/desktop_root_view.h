#pragma once

#include "desktop/desktop_root_services.h"
#include "features/card_details/card_details_view.h"
#include "features/collection_item/catalog_card_page_factory.h"
#include "features/wishlist/wishlist_pages.h"
#include "foundation/notifications/notification_center.h"
#include "models/catalog_distribution/catalog_setup_state.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSplitter;

namespace tessavane {

class DesktopDetailColumn;
class DesktopHomeView;
class DesktopSidebar;
class DesktopWorkspace;
class NoticeCenterModel;
class NoticeDestinationOpening;
class NoticeRouteOnChange;
class UserActionFeedbackOverlay;

// The content of the main window once launch is ready: the sidebar and the detail column side by side, the
// window's sheets (catalog setup, keyboard shortcuts), its feedback banners, the refresh and analytics hooks, the
// notice routes followed into the workspace, and the catalog setup state kept for the home page.
class DesktopRootView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize catalogSetupSheetMinimumSize{480, 360};

    // Without services (before launch is ready) the sidebar still lists every row, the bell is a placeholder, the
    // refreshes change nothing and notice routes are not followed. The refresh and analytics hooks listen on
    // `notifications`.
    DesktopRootView(DesktopWorkspace* workspace, NotificationCenter& notifications,
                    std::optional<DesktopRootServices> services = std::nullopt, QWidget* parent = nullptr);
    ~DesktopRootView() override;

    DesktopWorkspace& workspace() const { return *m_workspace; }
    DesktopSidebar& sidebar() const { return *m_sidebar; }
    DesktopDetailColumn& detailColumn() const { return *m_detail; }
    const std::optional<DesktopRootServices>& services() const { return m_services; }

    // The last setup state read from the catalog bootstrap coordinator; required until the first read.
    const CatalogSetupState& catalogSetupState() const { return m_catalogSetupState; }

    // Counts the catalog's cards through the coordinator, then copies its state; closes the setup sheet once the
    // catalog is ready.
    QCoro::Task<void> refreshCatalogState();
    // Copies the coordinator's current state without counting.
    QCoro::Task<void> refreshCatalogCountsOnly();

    // The sheets while shown.
    QDialog* catalogSetupSheet() const { return m_catalogSetupSheet; }
    QDialog* keyboardShortcutsSheet() const { return m_keyboardShortcutsSheet; }

signals:
    // A catalog state refresh has stored its result.
    void catalogStateRefreshed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void observeNotifications();
    void handleAnalyticsOpenCollection(const Notification& notification);
    void setCatalogSetupState(CatalogSetupState state);
    void followCatalogSetupFlag();
    void followKeyboardShortcutsFlag();
    QDialog* makeSheet(const char* objectName, QSize minimumSize, QWidget* content);
    QCoro::Task<void> runStartTask();
    void registerPages();
    void registerCollectionPage(CatalogCardPageFactory cardPage);
    void registerStorageArea();
    // The wishlist destination and the download status page the offline-artwork views open.
    WishlistPageServices wishlistPageServices();
    std::function<void()> downloadStatusOpener();
    void registerWishlistPages(const WishlistPageServices& wishlist);
    CardDetailsPageServices cardDetailsPageServices();

    QPointer<DesktopWorkspace> m_workspace;
    NotificationCenter& m_notifications;
    std::optional<DesktopRootServices> m_services;
    CatalogSetupState m_catalogSetupState = CatalogSetupState::required();
    QSplitter* m_splitter = nullptr;
    DesktopSidebar* m_sidebar = nullptr;
    DesktopDetailColumn* m_detail = nullptr;
    // The home page while it is the root page; it gets every new setup state.
    QPointer<DesktopHomeView> m_home;
    NoticeCenterModel* m_noticeModel = nullptr;
    std::unique_ptr<NoticeDestinationOpening> m_noticeOpening;
    NoticeRouteOnChange* m_noticeFollower = nullptr;
    UserActionFeedbackOverlay* m_feedbackOverlay = nullptr;
    QPointer<QDialog> m_catalogSetupSheet;
    QPointer<QDialog> m_keyboardShortcutsSheet;
    std::vector<NotificationCenter::Token> m_observers;
    bool m_started = false;
};

} // namespace tessavane

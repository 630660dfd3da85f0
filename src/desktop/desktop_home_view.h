#pragma once

#include "foundation/notifications/notification_center.h"
#include "models/catalog_distribution/catalog_setup_state.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace tessavane {

class CatalogReleasePublisher;
class CollectionDashboardRepository;
class CollectionDashboardViewModel;
class DesktopWorkspace;
class TimerSource;
class HomeRecentTile;

// The page of the home destination. Without an installed catalog it welcomes the user and leads into catalog
// setup; with one it is the collection dashboard: the collection figures, the tracked sets, the recently added
// cards and a link to open inventory issues. While a catalog install runs the welcome shows its progress. Beside it
// the quick-look rail shows the recent card the user picked.
// The page owns its dashboard model: it makes it when first shown and reloads it on the refresh, catalog
// replacement, collection and pricing notifications, when the setup sheet closes and when setup becomes ready. It
// navigates only through the workspace.
class DesktopHomeView : public QWidget {
    Q_OBJECT

public:
    // `repository` absent: the container is not there yet, so the page makes no model and stays on the welcome.
    // `timers` runs the model's debounced reloads (Qt timers when absent). The page listens on `notifications`.
    DesktopHomeView(DesktopWorkspace& workspace, NotificationCenter& notifications, CatalogSetupState catalogSetupState,
                    std::shared_ptr<CollectionDashboardRepository> repository,
                    std::shared_ptr<TimerSource> timers = nullptr, QWidget* parent = nullptr);
    ~DesktopHomeView() override;

    const CatalogSetupState& catalogSetupState() const { return m_setupState; }
    // Kept current by the root view; becoming ready reloads the dashboard.
    void setCatalogSetupState(CatalogSetupState state);

    // The catalog release whose running install the welcome shows; none before launch is ready.
    void setCatalogRelease(CatalogReleasePublisher* release);

    // Absent until the page is first shown with a repository.
    CollectionDashboardViewModel* model() const { return m_model.get(); }
    // The model exists and counts catalog cards.
    bool isCatalogPresent() const;

    // What is on screen, for the root view and tests.
    QWidget* welcomeBlock() const { return m_welcome; }
    QWidget* dashboardBlock() const { return m_dashboard; }
    QAbstractButton* scanImportButton() const { return m_scanImport; }
    QWidget* quickLookRail() const { return m_rail; }
    const std::vector<HomeRecentTile*>& recentTiles() const { return m_recentTiles; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void observe();
    void startLoad();
    void scheduleReload();
    void connectModel();
    void showMainBlock();
    QWidget* makeWelcome();
    QWidget* makeDashboard();
    void rebuildSnapshot();
    void rebuildTrackedSets();
    void rebuildRecent();
    void rebuildIssues();
    void showQuickLook();
    void sizeRail();

    DesktopWorkspace& m_workspace;
    NotificationCenter& m_notifications;
    CatalogSetupState m_setupState;
    std::shared_ptr<CollectionDashboardRepository> m_repository;
    std::shared_ptr<TimerSource> m_timers;
    CatalogReleasePublisher* m_release = nullptr;
    std::unique_ptr<CollectionDashboardViewModel> m_model;
    std::vector<NotificationCenter::Token> m_observers;

    QHBoxLayout* m_frame = nullptr;
    QVBoxLayout* m_page = nullptr;
    QAbstractButton* m_scanImport = nullptr;
    QWidget* m_welcome = nullptr;
    QWidget* m_offlineLine = nullptr;
    QWidget* m_dashboard = nullptr;
    QVBoxLayout* m_dashboardStack = nullptr;
    QWidget* m_snapshotBlock = nullptr;
    QWidget* m_trackedBlock = nullptr;
    QWidget* m_recentBlock = nullptr;
    QWidget* m_issuesBlock = nullptr;
    std::vector<HomeRecentTile*> m_recentTiles;
    QWidget* m_railDivider = nullptr;
    QWidget* m_rail = nullptr;
};

} // namespace tessavane

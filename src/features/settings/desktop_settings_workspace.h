#pragma once

#include "features/install/desktop_install_services.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "features/settings/desktop_settings_category.h"
#include "features/settings/settings_dependencies.h"
#include "foundation/notifications/notification_center.h"
#include "models/settings/app_settings.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QLabel;
class QButtonGroup;
class QVBoxLayout;

namespace tessavane {

class PhoneCatalogSharingCoordinator;
class DesktopCameraCaptureService;
class PhoneCollectionSyncCoordinator;
class MemoryDiagnosticsSource;
class SettingsPageWorkspace;
class SettingsViewModel;
class TzDesktopSettingsPickerRow;
class TzDesktopSettingsToggleRow;
struct LocalizableResource;

// What the settings page reaches: its model's services, the shared camera, the memory figures and the support
// contact's registration. A missing camera, memory source or registration leaves its category's panel out.
struct DesktopSettingsServices {
    SettingsDependencies model;
    std::shared_ptr<DesktopCameraCaptureService> camera;
    std::shared_ptr<MemoryDiagnosticsSource> memoryDiagnostics;
    std::optional<DesktopInstallServices> install;
    // Catalog sharing with the phone; without it the phone catalog category says sharing is unavailable and
    // Developer shows no transfer diagnostics.
    std::shared_ptr<PhoneCatalogSharingCoordinator> catalogNetwork;
    // What the erase-personal-data sheet reaches; Advanced offers no purge without it.
    std::optional<PersonalDataPurgeDependencies> personalDataPurge;
    // Collection sync with the phone; without it the phone catalog category shows only the catalog sharing.
    std::shared_ptr<PhoneCollectionSyncCoordinator> localCollectionSync;
    // Where the shown page hears of catalog replacements; none: it reloads only on each visit.
    NotificationCenter* notifications = nullptr;
};

// The settings page: the eleven categories in a 200 pt sidebar and the chosen one's content under its title, in a
// scrolling column at most 720 pt wide. One settings model per visit, made and loaded when the page first shows,
// its monitors running while it is shown and reloaded on each catalog replacement meanwhile. The page follows the
// workspace's category and writes the user's choice back. Every row edits the record through `write`, which stores
// the field at once and starts a save of the whole record.
class DesktopSettingsWorkspace : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 200;
    static constexpr int contentMaximumWidth = 720;

    DesktopSettingsWorkspace(SettingsPageWorkspace& workspace, DesktopSettingsServices services,
                             QWidget* parent = nullptr);
    ~DesktopSettingsWorkspace() override;

    SettingsPageWorkspace& workspace() const;
    const DesktopSettingsServices& services() const { return m_services; }
    // None until the page first shows.
    SettingsViewModel* model() const { return m_model.get(); }
    DesktopSettingsCategory category() const { return m_category; }
    void selectCategory(DesktopSettingsCategory category);
    // One checkable row per category, named "settings.category." and its identifier.
    QWidget* sidebar() const { return m_sidebar; }
    // The chosen category's content.
    QWidget* content() const { return m_content; }

    // The record the rows show: the model's, or the defaults before it exists.
    const AppSettings& settings() const;
    // Stores the record in the model (nothing before it exists), then starts a save.
    void writeSettings(const AppSettings& settings);
    template <typename Value> void write(Value AppSettings::*field, Value value)
    {
        auto changed = settings();
        changed.*field = std::move(value);
        writeSettings(changed);
    }
    // Starts a save of the model's record; nothing before the model exists.
    void persistSoon();
    // Runs `action` on the model in a task of its own; nothing before the model exists.
    void withModel(std::function<QCoro::Task<void>(SettingsViewModel&)> action, std::string_view context);

    // Called again whenever the model or its record changes, while the current content is shown.
    void onRefresh(std::function<void()> refresh);
    // Shows the record and the model's values again in every row of the current content.
    void refreshContent();
    TzDesktopSettingsToggleRow* toggleRow(const LocalizableResource& title, bool AppSettings::*field);

    void openCatalogReview();

    // The start task: makes the model when there is none, hands it the window's feedback center, loads it and
    // starts its monitors.
    QCoro::Task<void> start();

signals:
    // The start task has loaded the model.
    void started();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildSidebar();
    void showCategory();
    void followWorkspaceCategory();
    QWidget* makeCategoryContent();
    // The workspace while it lives; null after.
    SettingsPageWorkspace* liveWorkspace() const;

    SettingsPageWorkspace* m_workspace;
    QPointer<QObject> m_workspaceObject;
    DesktopSettingsServices m_services;
    std::shared_ptr<SettingsViewModel> m_model;
    DesktopSettingsCategory m_category = DesktopSettingsCategory::general;
    QWidget* m_sidebar = nullptr;
    QButtonGroup* m_rows = nullptr;
    QLabel* m_header = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    std::vector<std::function<void()>> m_refreshers;
    QPointer<QWidget> m_reviewSheet;
    std::optional<NotificationCenter::Token> m_replaceObserver;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane

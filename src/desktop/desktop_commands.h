#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class AppDependencies;
class DesktopPortability;
class DesktopWorkspace;
class NotificationCenter;
class TessavaneFilePanels;

// Where a command sits in the menu bar. Linux has no application menu: the settings item closes the Edit menu.
enum class DesktopCommandMenu { file, edit, collection, tools, help };

// When a command can be chosen. `one`: a collection session is shown with exactly one entry selected; `some`: with
// at least one; `session`: a collection session is shown; `undoable`: one is shown with an edit to undo;
// `notRestoring`: no restore started from the menu runs. A session command is chosen only when the session offers
// its action.
enum class DesktopCommandEnablement { always, one, some, session, undoable, notRestoring };

enum class DesktopCommandID {
    scanWithCamera,
    scanCardImage,
    scanMultipleImages,
    importCollection,
    exportCollection,
    createBackup,
    restoreBackup,
    quit,
    undo,
    focusSearch,
    selectAll,
    editSelected,
    moveSelected,
    showHome,
    showCollection,
    showSets,
    showPokedex,
    openCardDetails,
    markFavorite,
    markForTrade,
    markForSale,
    exportSelected,
    removeSelected,
    refresh,
    showScanImport,
    showWishlist,
    showCondition,
    showAudit,
    showStorage,
    showAnalytics,
    showPricing,
    showSettings,
    help,
    keyboardShortcuts,
};

// One row of the command table.
struct DesktopCommand {
    DesktopCommandID id;
    DesktopCommandMenu menu;
    // Localization key of the title; the two counted titles and Undo's are built from the session instead.
    std::string titleKey;
    // Empty: none. Ctrl stands where another platform has Command.
    QList<QKeySequence> shortcuts;
    DesktopCommandEnablement enablement = DesktopCommandEnablement::always;
    // Runs through the portability view models, which the application supplies once launch has built them.
    bool needsPortability = false;
    bool dividerBefore = false;
    bool destructive = false;
    // The menu shows the shortcut but leaves the key to the focused page, whose own action handles it (a focused text
    // field keeps its own undo).
    bool pageHandlesShortcut = false;
};

// The main window's menu commands as data: the table, each command's title and enabled state for the current
// workspace, and its action. Main thread only.
//
// Selection commands act on the collection session the workspace holds while the collection page is shown. Export
// and backup run through the portability view models; the restore runs the workspace's restore flow. Without a
// dependency container (launch not finished) export and backup do nothing, and the restore reports that it could not
// restore.
class DesktopCommands : public QObject {
    Q_OBJECT

public:
    // `portability` is null until launch has built the portability view models: then export, backup and restore are
    // disabled. `files` defaults to the desktop's file dialogs. Refresh and restore are announced on `notifications`.
    DesktopCommands(DesktopWorkspace& workspace, NotificationCenter& notifications,
                    std::shared_ptr<AppDependencies> dependencies, std::shared_ptr<DesktopPortability> portability,
                    std::shared_ptr<TessavaneFilePanels> files = nullptr, QObject* parent = nullptr);
    ~DesktopCommands() override;

    static const std::vector<DesktopCommand>& table();
    static const DesktopCommand& command(DesktopCommandID id);

    // The selection count of the shown collection session, 0 when none is shown.
    int selectedCount() const;
    QString title(DesktopCommandID id) const;
    bool isEnabled(DesktopCommandID id) const;
    // Runs the command's action when it is enabled; export and backup start and run on by themselves.
    void perform(DesktopCommandID id);

    void setDependencies(std::shared_ptr<AppDependencies> dependencies);
    void setPortability(std::shared_ptr<DesktopPortability> portability);
    // What Quit does; by default the application's event loop ends, as when the last window closes.
    void setQuitHandler(std::function<void()> quit);

    // The File menu's export and backup; each ends with its banner.
    QCoro::Task<void> exportCollection();
    QCoro::Task<void> createBackup();

signals:
    // A title or an enabled state may have changed.
    void stateChanged();

private:
    void run(DesktopCommandID id);

    QPointer<DesktopWorkspace> m_workspace;
    NotificationCenter& m_notifications;
    std::shared_ptr<AppDependencies> m_dependencies;
    std::shared_ptr<DesktopPortability> m_portability;
    std::shared_ptr<TessavaneFilePanels> m_files;
    std::function<void()> m_quit = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
};

} // namespace tessavane

#pragma once

#include "desktop/desktop_destination_page_registry.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_client.h"
#include "ui/navigation/navigation_page_registry.h"

#include <QPointer>
#include <QWidget>

#include <string_view>
#include <vector>

class QShortcut;
class QStackedWidget;
class QToolButton;

namespace tessavane {

class DesktopDetailRequests;
class DesktopWorkspace;
class NavigationPath;

// The detail column of the main window: the selected destination's page at the root of one navigation stack, with
// the routes of its path pushed above it (owned copies and catalog cards requested through the workspace, and
// whatever catalog pages push on `path()`), and the set and location pages bound to the workspace's requests on
// top. A destination written directly replaces the root page under the pushed pages; the workspace's leave request
// (the sidebar and the page commands) pops them first. Going back, by the back button, Escape not handled by the
// page, Alt+Left or the Back key, clears a set or location page's request; the path falling back to the root page
// re-arms the card requests. Main thread only.
class DesktopDetailColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 480;
    static constexpr int idealColumnWidth = 900;
    // The route types of the pages bound to the workspace's set and location requests.
    static constexpr std::string_view setRouteType = "desktop.set";
    static constexpr std::string_view locationRouteType = "desktop.location";

    // Card and location routes show an empty page until their areas register their own; the window registers the
    // set page.
    explicit DesktopDetailColumn(DesktopWorkspace* workspace, QWidget* parent = nullptr);
    ~DesktopDetailColumn() override;

    // The stack's path: catalog pages push their routes here, so going back returns to the page that pushed.
    NavigationPath& path() const { return *m_path; }
    // The client pages use to open catalog links: it pushes on this column's path and offers no "more" routes.
    NavigationClient catalogClient() const { return NavigationClient::pushingOn(*m_path); }
    // The page of each destination at the root.
    DesktopDestinationPageRegistry& pages() { return m_pages; }
    // The page of each pushed route type.
    NavigationPageRegistry& routePages() { return m_routePages; }

    // The origin a card page of `route` gets when it is built now: the workspace's recorded origin for an owned
    // copy, the shown destination's origin for a catalog card.
    CardDetailOrigin cardDetailOrigin(const DesktopDetailRoute& route) const;

    // The destination's page; null when it shows nothing (the column is empty).
    QWidget* rootPage() const { return m_rootPage; }
    // The page on top of the stack: the last pushed one, else the root page.
    QWidget* currentPage() const;
    // Pages above the root page.
    int depth() const { return static_cast<int>(m_entries.size()); }
    // Leaves the top page: pops the path, or clears the set or location request that shows it.
    void goBack();
    // Focuses the search of the page on top; false when it has none.
    bool focusCurrentPageSearch() const;
    // Builds the destination's page again, after a registration changed it.
    void rebuildRootPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class EntryKind { path, set, location };
    struct Entry {
        EntryKind kind;
        NavigationRoute route;
        QWidget* page;
    };

    void registerUnbuiltRoutePages();
    void bindBackKeys();
    void syncPath();
    void syncBound(EntryKind kind, const std::optional<NavigationRoute>& route);
    void pushEntry(EntryKind kind, NavigationRoute route);
    void removeEntryAt(std::size_t index);
    QWidget* makeRoutePage(const NavigationRoute& route);
    void showTop();

    QPointer<DesktopWorkspace> m_workspace;
    NavigationPath* m_path;
    DesktopDetailRequests* m_requests = nullptr;
    DesktopDestinationPageRegistry m_pages;
    NavigationPageRegistry m_routePages;
    QToolButton* m_back = nullptr;
    std::vector<QShortcut*> m_backKeys;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_rootHolder = nullptr;
    QPointer<QWidget> m_rootPage;
    std::vector<Entry> m_entries;
};

} // namespace tessavane

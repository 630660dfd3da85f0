#pragma once

#include <QObject>

namespace tessavane {

class DesktopWorkspace;
class NavigationPath;

// Turns the workspace's owned-copy and catalog-card requests into pushes on the detail column's path, and re-arms
// both requests when the path falls back to the root page, so the same page can be asked for again. A request
// equal to the current one is stored silently and pushes nothing. Main thread only.
class DesktopDetailRequests : public QObject {
    Q_OBJECT

public:
    DesktopDetailRequests(DesktopWorkspace& workspace, NavigationPath& path, QObject* parent = nullptr);

private:
    void ownedRequested();
    void cardRequested();
    void pathEmptied();

    DesktopWorkspace& m_workspace;
    NavigationPath& m_path;
};

} // namespace tessavane

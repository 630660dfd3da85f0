/*
 * Listens to the workspace's two card requests and to the path, carrying requests one way and the
 * reset the other. Both objects are held by reference and must outlive this one.
 */
#include "desktop/desktop_detail_requests.h"

#include "desktop/desktop_workspace.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"

namespace tessavane {

DesktopDetailRequests::DesktopDetailRequests(DesktopWorkspace& workspace, NavigationPath& path, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_path(path)
{
    connect(&workspace, &DesktopWorkspace::showOwnedDetailChanged, this, &DesktopDetailRequests::ownedRequested);
    connect(&workspace, &DesktopWorkspace::showCardDetailChanged, this, &DesktopDetailRequests::cardRequested);
    connect(&path, &NavigationPath::emptied, this, &DesktopDetailRequests::pathEmptied);
}

void DesktopDetailRequests::ownedRequested()
{
    // The signal also comes when the request is cleared; without a value there is nothing to push.
    if (const auto& item = m_workspace.showOwnedDetail()) {
        m_path.push(DesktopDetailRoute::owned(*item).route());
    }
}

void DesktopDetailRequests::cardRequested()
{
    if (const auto& card = m_workspace.showCardDetail()) {
        m_path.push(DesktopDetailRoute::catalogCard(*card).route());
    }
}

void DesktopDetailRequests::pathEmptied()
{
    // Clearing may call the two handlers above again, but they find no value and leave the path
    // empty.
    m_workspace.setShowOwnedDetail(std::nullopt);
    m_workspace.setShowCardDetail(std::nullopt);
}

} // namespace tessavane

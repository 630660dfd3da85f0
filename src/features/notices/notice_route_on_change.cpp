/*
 * Follows the router by comparing route ids, so a signal that brings no new id opens nothing.
 */
#include "features/notices/notice_route_on_change.h"

#include "features/notices/notice_destination_opening.h"

namespace tessavane {

NoticeRouteOnChange::NoticeRouteOnChange(AppNoticeRouter* router, NoticeDestinationOpening& opening, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_opening(opening)
{
    if (!m_router) {
        return;
    }
    if (const auto& route = m_router->route()) {
        m_seenID = route->id;
    }
    connect(m_router, &AppNoticeRouter::routeChanged, this, &NoticeRouteOnChange::follow, Qt::QueuedConnection);
}

void NoticeRouteOnChange::follow()
{
    if (!m_router) {
        return;
    }
    // The current route is read here, not carried by the signal: after two quick requests the
    // first queued call opens the newer route and the second finds its id already seen.
    const auto& route = m_router->route();
    const std::optional<UUID> id = route ? std::optional<UUID>(route->id) : std::nullopt;
    if (id == m_seenID) {
        return;
    }
    m_seenID = id;
    if (route) {
        m_opening.open(route->destination);
    }
}

} // namespace tessavane

/*
 * Stores the current notice route and signals observers only when a different one is set; request
 * always builds its route through AppNoticeRoute::fresh.
 */
#include "features/notices/app_notice_router.h"

namespace tessavane {

AppNoticeRouter::AppNoticeRouter(QObject* parent)
    : QObject(parent)
{
}

void AppNoticeRouter::setRoute(std::optional<AppNoticeRoute> route)
{
    if (route == m_route) {
        return;
    }
    m_route = std::move(route);
    emit routeChanged();
}

void AppNoticeRouter::request(AppNoticeDestination destination)
{
    setRoute(AppNoticeRoute::fresh(destination));
}

} // namespace tessavane

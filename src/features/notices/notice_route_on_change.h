#pragma once

#include "features/notices/app_notice_router.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace tessavane {

class NoticeDestinationOpening;

// Hands every new route of the router to the workspace, on a later turn of the event loop, never from inside the
// request. A route already set when this is attached is not followed; a route that becomes none is ignored.
class NoticeRouteOnChange : public QObject {
    Q_OBJECT

public:
    // `opening` must outlive this object.
    NoticeRouteOnChange(AppNoticeRouter* router, NoticeDestinationOpening& opening, QObject* parent = nullptr);

private:
    void follow();

    QPointer<AppNoticeRouter> m_router;
    NoticeDestinationOpening& m_opening;
    std::optional<UUID> m_seenID;
};

} // namespace tessavane

#pragma once

#include "models/notices/app_notice.h"

#include <QObject>

#include <optional>

namespace tessavane {

// The shared request to open a notice's page, on the main thread. Observers follow a change of the route's id,
// so two requests for the same destination are followed twice. Nothing resets the route to none.
class AppNoticeRouter : public QObject {
    Q_OBJECT

public:
    explicit AppNoticeRouter(QObject* parent = nullptr);

    const std::optional<AppNoticeRoute>& route() const { return m_route; }
    // Emits routeChanged when the route differs from the current one.
    void setRoute(std::optional<AppNoticeRoute> route);
    // Sets a new route with a fresh id to `destination`.
    void request(AppNoticeDestination destination);

signals:
    void routeChanged();

private:
    std::optional<AppNoticeRoute> m_route;
};

} // namespace tessavane

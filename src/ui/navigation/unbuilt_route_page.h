#pragma once

#include "ui/navigation/navigation_route.h"

#include <QWidget>

namespace tessavane {

// Empty implementation: the page of a pushed route whose screen is not built yet (card details, set and location
// pages). It shows only a heading; the area's own page replaces it by registering its route type with the detail
// column. Identifier: "desktop.unbuilt.route." + the route type.
class UnbuiltRoutePage : public QWidget {
    Q_OBJECT

public:
    UnbuiltRoutePage(NavigationRoute route, const QString& heading, QWidget* parent = nullptr);

    const NavigationRoute& route() const { return m_route; }

private:
    NavigationRoute m_route;
};

} // namespace tessavane

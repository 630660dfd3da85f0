#pragma once

#include "ui/navigation/navigation_route.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class QWidget;

namespace tessavane {

// Which page shows a route, by route type. Each area registers the pages of its own route types; a later
// registration of a type replaces the earlier one. Main thread only.
class NavigationPageRegistry {
public:
    // Builds the page of a route under `parent`.
    using Factory = std::function<QWidget*(const NavigationRoute& route, QWidget* parent)>;

    void registerPage(std::string type, Factory factory);
    bool contains(std::string_view type) const;
    // The route's page, or null when no page is registered for its type.
    QWidget* makePage(const NavigationRoute& route, QWidget* parent) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

} // namespace tessavane

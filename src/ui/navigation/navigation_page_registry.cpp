/*
 * Keeps one factory per route type and builds a page by calling the factory stored under the
 * route's type.
 */
#include "ui/navigation/navigation_page_registry.h"

namespace tessavane {

void NavigationPageRegistry::registerPage(std::string type, Factory factory)
{
    m_factories.insert_or_assign(std::move(type), std::move(factory));
}

bool NavigationPageRegistry::contains(std::string_view type) const
{
    return m_factories.find(type) != m_factories.end();
}

QWidget* NavigationPageRegistry::makePage(const NavigationRoute& route, QWidget* parent) const
{
    const auto found = m_factories.find(route.type);
    // A type registered with an empty factory gives null too, as calling an empty std::function
    // would throw.
    if (found == m_factories.end() || !found->second) {
        return nullptr;
    }
    return found->second(route, parent);
}

} // namespace tessavane

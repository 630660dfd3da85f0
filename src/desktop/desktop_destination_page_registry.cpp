/*
 * Keeps one page factory per destination and falls back to a placeholder page.
 */
#include "desktop/desktop_destination_page_registry.h"

#include "desktop/unbuilt_destination_page.h"

namespace tessavane {

void DesktopDestinationPageRegistry::registerPage(DesktopDestination destination, Factory factory)
{
    m_factories.insert_or_assign(destination, std::move(factory));
}

bool DesktopDestinationPageRegistry::isRegistered(DesktopDestination destination) const
{
    return m_factories.contains(destination);
}

QWidget* DesktopDestinationPageRegistry::makePage(DesktopDestination destination, QWidget* parent) const
{
    const auto found = m_factories.find(destination);
    // Calling an empty `std::function` throws, so an empty factory gets the placeholder too,
    // although `isRegistered` answers true for it.
    if (found == m_factories.end() || !found->second) {
        return new UnbuiltDestinationPage(destination, parent);
    }
    return found->second(parent);
}

} // namespace tessavane

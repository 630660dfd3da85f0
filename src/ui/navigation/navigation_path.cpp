/*
 * Each mutator notes the old count, edits the routes and then calls `changed`, so listeners
 * already see the new routes when a signal arrives.
 */
#include "ui/navigation/navigation_path.h"

namespace tessavane {

NavigationPath::NavigationPath(QObject* parent)
    : QObject(parent)
{
}

void NavigationPath::push(NavigationRoute route)
{
    const int previous = count();
    m_routes.push_back(std::move(route));
    changed(previous);
}

void NavigationPath::pop()
{
    if (m_routes.empty()) {
        return;
    }
    const int previous = count();
    m_routes.pop_back();
    changed(previous);
}

void NavigationPath::popToRoot()
{
    if (m_routes.empty()) {
        return;
    }
    const int previous = count();
    m_routes.clear();
    changed(previous);
}

void NavigationPath::changed(int previousCount)
{
    emit countChanged(count());
    // Going from 1 route to 0 emits countChanged(0) and then emptied; from 2 to 1 only
    // countChanged(1).
    if (previousCount > 0 && m_routes.empty()) {
        emit emptied();
    }
}

} // namespace tessavane

#pragma once

#include "ui/navigation/navigation_route.h"

#include <QObject>

#include <vector>

namespace tessavane {

// The routes pushed above a column's root page, oldest first. Main thread only.
class NavigationPath : public QObject {
    Q_OBJECT

public:
    explicit NavigationPath(QObject* parent = nullptr);

    const std::vector<NavigationRoute>& routes() const { return m_routes; }
    int count() const { return static_cast<int>(m_routes.size()); }
    bool isEmpty() const { return m_routes.empty(); }
    // The route on top; null at the root page.
    const NavigationRoute* top() const { return m_routes.empty() ? nullptr : &m_routes.back(); }

    void push(NavigationRoute route);
    // Removes the top route; nothing at the root page.
    void pop();
    void popToRoot();

signals:
    // After every change of the number of routes, with the new number.
    void countChanged(int count);
    // When the count falls to 0: the column is back at its root page.
    void emptied();

private:
    void changed(int previousCount);

    std::vector<NavigationRoute> m_routes;
};

} // namespace tessavane

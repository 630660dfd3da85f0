#pragma once

#include "ui/navigation/navigation_route.h"

#include <functional>

namespace tessavane {

class NavigationPath;

// How a page opens linked pages without knowing where they are shown: `open` pushes a route on the column that
// owns navigation; `openMore` is empty where that column offers no "more" routes. The default opens nothing.
struct NavigationClient {
    std::function<void(const NavigationRoute&)> open = [](const NavigationRoute&) {};
    std::function<void(const NavigationRoute&)> openMore;

    // A client whose `open` pushes on `path` (a path already destroyed is left alone) and which offers no `openMore`.
    static NavigationClient pushingOn(NavigationPath& path);
};

} // namespace tessavane

#pragma once

#include <string>

namespace tessavane {

// One page pushed on a navigation path: the kind of page (`type`, a dotted name such as "desktop.owned") and the
// identifier of what it shows. Two routes are equal when both parts are.
struct NavigationRoute {
    std::string type;
    std::string identifier;

    friend bool operator==(const NavigationRoute&, const NavigationRoute&) = default;
};

} // namespace tessavane

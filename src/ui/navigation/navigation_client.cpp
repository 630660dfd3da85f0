/*
 * Builds a client whose `open` holds the path by QPointer, which Qt nulls on destruction, so the
 * client may outlive the path.
 */
#include "ui/navigation/navigation_client.h"

#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {

NavigationClient NavigationClient::pushingOn(NavigationPath& path)
{
    NavigationClient client;
    client.open = [target = QPointer<NavigationPath>(&path)](const NavigationRoute& route) {
        if (target) {
            target->push(route);
        }
    };
    return client;
}

} // namespace tessavane

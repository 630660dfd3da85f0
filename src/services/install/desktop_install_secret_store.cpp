#include "services/install/desktop_install_secret_store.h"

#include "services/install/desktop_install_keychain.h"

namespace tessavane {

DesktopInstallSecretStore DesktopInstallSecretStore::live()
{
    return {
        [](const UUID& id) { return DesktopInstallKeychain::read(id.lowercasedString()); },
        [](const UUID& id) { return DesktopInstallKeychain::loadOrCreate(id); },
    };
}

} // namespace tessavane

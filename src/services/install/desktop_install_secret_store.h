#pragma once

#include "foundation/ids/uuid.h"

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// The registration secret of an installation identifier; both functions may be called from any thread.
struct DesktopInstallSecretStore {
    // Look up only.
    std::function<std::optional<std::string>(const UUID&)> existing;
    // Look up, or create and store.
    std::function<std::optional<std::string>(const UUID&)> loadOrCreate;

    // Bound to the desktop's Secret Service.
    static DesktopInstallSecretStore live();
};

} // namespace tessavane

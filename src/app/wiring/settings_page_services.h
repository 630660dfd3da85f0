#pragma once

#include "features/settings/desktop_settings_workspace.h"

#include <memory>

namespace tessavane {

class AppDependencies;
class DesktopCameraCaptureService;

// What the settings page reaches of the container: its model's services, the shared camera, the memory figures and
// the installation registration.
DesktopSettingsServices settingsPageServices(const AppDependencies& dependencies,
                                             std::shared_ptr<DesktopCameraCaptureService> camera);

} // namespace tessavane

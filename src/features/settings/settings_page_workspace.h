#pragma once

#include "features/settings/desktop_settings_category.h"
#include "ui/navigation/desktop_destination.h"

#include <functional>

class QObject;

namespace tessavane {

class UserActionFeedbackCenter;

// What the settings page reads and writes of the main window's navigation state; the window's workspace implements
// it, so the page needs nothing of the shell around it. Main thread only.
class SettingsPageWorkspace {
public:
    virtual ~SettingsPageWorkspace() = default;

    virtual UserActionFeedbackCenter& actionFeedback() const = 0;
    virtual void setDestination(DesktopDestination destination) = 0;
    virtual void setShowMemoryUsage(bool show) = 0;
    virtual DesktopSettingsCategory settingsCategory() const = 0;
    virtual void setSettingsCategory(DesktopSettingsCategory category) = 0;

    // The workspace's own object: once it is destroyed the page reaches the workspace no more.
    virtual QObject& workspaceObject() = 0;
    // Calls `changed` in `context` after every change of the settings category.
    virtual void onSettingsCategoryChanged(QObject& context, std::function<void()> changed) = 0;
};

} // namespace tessavane

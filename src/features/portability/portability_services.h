#pragma once

#include <memory>
#include <optional>

namespace tessavane {

struct LatestBackup;
class PortabilityWiring;
class SettingsRepository;
class TessavaneFilePanels;
class UserActionFeedbackCenter;
class UserConfirming;

// What the export, import and backup screens reach: their services, built once over the main database, and the
// settings that hold their options. Every pointer must outlive the screens' work.
struct PortabilityServices {
    std::shared_ptr<PortabilityWiring> wiring;
    std::shared_ptr<SettingsRepository> settings;
    // The backup made last while the application runs, shared by every backup model: the backup page shows it on
    // each visit, also after the menu made it. Each model keeps its own when null.
    std::shared_ptr<LatestBackup> latestBackup;
};

// What the export, import and backup screens are shown with. Without services they hold no model: their buttons
// do nothing (a confirmed restore reports that it could not restore).
struct PortabilityScreenEnvironment {
    std::optional<PortabilityServices> services;
    // Where outcomes are shown; the shared fallback center when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // The panels that ask for files and folders; none are asked for without them.
    std::shared_ptr<TessavaneFilePanels> panels;
    // The restore confirmation; a message box when null.
    std::shared_ptr<UserConfirming> confirmations;
};

} // namespace tessavane

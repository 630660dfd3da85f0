#pragma once

#include "models/settings/app_settings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessavane {

// One row of the settings table: its key and how a field of AppSettings is written to and read from its text.
struct SettingsKey {
    std::string_view key;
    // The stored text of the field; none for a retired key, which a save removes.
    std::optional<std::string> (*encode)(const AppSettings& settings);
    // Reads a stored text into the field; a text it cannot read leaves the field as it was.
    void (*decode)(std::string_view stored, AppSettings& settings);
};

// Every key a save writes or removes, in its order.
std::span<const SettingsKey> settingsKeys();

} // namespace tessavane

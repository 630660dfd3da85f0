#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The categories of the settings page, in their order; the raw value is the case name.
enum class DesktopSettingsCategory {
    general,
    collection,
    scanner,
    camera,
    condition,
    pricing,
    cloud,
    catalog,
    phoneCatalog,
    advanced,
    developer,
};

inline constexpr std::array<DesktopSettingsCategory, 11> allDesktopSettingsCategories{
    DesktopSettingsCategory::general,  DesktopSettingsCategory::collection, DesktopSettingsCategory::scanner,
    DesktopSettingsCategory::camera,   DesktopSettingsCategory::condition,  DesktopSettingsCategory::pricing,
    DesktopSettingsCategory::cloud,    DesktopSettingsCategory::catalog,    DesktopSettingsCategory::phoneCatalog,
    DesktopSettingsCategory::advanced, DesktopSettingsCategory::developer};

std::string_view toString(DesktopSettingsCategory category);
std::optional<DesktopSettingsCategory> desktopSettingsCategoryFromString(std::string_view text);
// The localization key of the category's title in the sidebar and over its content.
std::string_view titleKey(DesktopSettingsCategory category);

} // namespace tessavane

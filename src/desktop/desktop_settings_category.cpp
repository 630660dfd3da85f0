/*
 * Maps settings categories to text and back through one constexpr table, so the two directions
 * cannot drift apart.
 */
#include "desktop/desktop_settings_category.h"

#include "foundation/json/enum_names.h"

namespace tessavane {

namespace {

// Each string matches its enumerator's spelling, including the capital C in "iPhoneCatalog".
// Changing a string changes both what toString returns and what desktopSettingsCategoryFromString
// looks up, so text saved under the old spelling would no longer match. A new category needs its
// own entry here.
constexpr auto categoryNames = enumNames<DesktopSettingsCategory>(
    {"settings category"}, {
                               {DesktopSettingsCategory::general, "general"},
                               {DesktopSettingsCategory::collection, "collection"},
                               {DesktopSettingsCategory::scanner, "scanner"},
                               {DesktopSettingsCategory::camera, "camera"},
                               {DesktopSettingsCategory::condition, "condition"},
                               {DesktopSettingsCategory::pricing, "pricing"},
                               {DesktopSettingsCategory::cloud, "cloud"},
                               {DesktopSettingsCategory::catalog, "catalog"},
                               {DesktopSettingsCategory::iPhoneCatalog, "iPhoneCatalog"},
                               {DesktopSettingsCategory::advanced, "advanced"},
                               {DesktopSettingsCategory::developer, "developer"},
                           });

} // namespace

std::string_view toString(DesktopSettingsCategory category)
{
    return categoryNames.toString(category);
}

std::optional<DesktopSettingsCategory> desktopSettingsCategoryFromString(std::string_view text)
{
    return categoryNames.fromString(text);
}

} // namespace tessavane

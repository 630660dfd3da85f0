/*
 * Ties each settings category to two strings: a stable name, converted both ways through one
 * table, and the localization key of its title. The workspace builds object names from the first
 * and the sidebar and header text from the second.
 */
#include "features/settings/desktop_settings_category.h"

#include "foundation/json/enum_names.h"

namespace tessavane {

namespace {

// The name need not match the enumerator: phoneCatalog is written "iPhoneCatalog", so its sidebar
// row is named "settings.category.iPhoneCatalog". A new category needs an entry here, a case in
// titleKey and in makeCategoryContent, and a place in allDesktopSettingsCategories, which the
// sidebar walks.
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
                               {DesktopSettingsCategory::phoneCatalog, "iPhoneCatalog"},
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

std::string_view titleKey(DesktopSettingsCategory category)
{
    // Without a default label, a compiler that checks enum switches can point out a category that
    // has no case here.
    switch (category) {
    case DesktopSettingsCategory::general:
        return "desktop.settings_general";
    case DesktopSettingsCategory::collection:
        return "settings.collection";
    case DesktopSettingsCategory::scanner:
        return "desktop.settings_scanner";
    case DesktopSettingsCategory::camera:
        return "desktop.settings_camera";
    case DesktopSettingsCategory::condition:
        return "condition.title";
    case DesktopSettingsCategory::pricing:
        return "settings.pricing";
    case DesktopSettingsCategory::cloud:
        return "cloud.title";
    case DesktopSettingsCategory::catalog:
        return "settings.catalog";
    case DesktopSettingsCategory::phoneCatalog:
        return "catalog_sync.iphone_catalog";
    case DesktopSettingsCategory::advanced:
        return "desktop.settings_advanced";
    case DesktopSettingsCategory::developer:
        return "desktop.settings_developer";
    }
    // Reached only by a value outside the enumerators, such as one cast from a stray integer; it
    // then gets the title of general.
    return "desktop.settings_general";
}

} // namespace tessavane

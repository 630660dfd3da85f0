/*
 * Converts the appearance choice to and from its stored text and resolves it to the scheme to
 * draw. Reading falls back to system at each step, so callers always get a usable choice.
 */
#include "ui/theme/app_appearance.h"

#include "foundation/preferences/preference_store.h"

#include <string>

namespace tessavane {

std::string_view storedText(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        return "light";
    case AppAppearance::dark:
        return "dark";
    case AppAppearance::system:
        break;
    }
    return "system";
}

std::optional<AppAppearance> appAppearanceFromStoredText(std::string_view text)
{
    // Searching with storedText keeps both directions in step; a new choice must also join
    // allAppAppearances to be readable. The match is exact, so "Dark" finds nothing.
    for (const auto appearance : allAppAppearances) {
        if (storedText(appearance) == text) {
            return appearance;
        }
    }
    return std::nullopt;
}

AppAppearance storedAppAppearance(const PreferenceStore& defaults)
{
    const auto text = defaults.textValue(appAppearanceKey);
    if (!text) {
        return AppAppearance::system;
    }
    return appAppearanceFromStoredText(*text).value_or(AppAppearance::system);
}

void storeAppAppearance(PreferenceStore& defaults, AppAppearance appearance)
{
    // Choosing system writes "system" rather than removing the key.
    defaults.setText(appAppearanceKey, std::string(storedText(appearance)));
}

ColorScheme effectiveColorScheme(AppAppearance appearance, ColorScheme systemScheme)
{
    switch (appearance) {
    case AppAppearance::light:
        return ColorScheme::light;
    case AppAppearance::dark:
        return ColorScheme::dark;
    case AppAppearance::system:
        break;
    }
    return systemScheme;
}

} // namespace tessavane

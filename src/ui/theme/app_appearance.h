#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

class PreferenceStore;

// The user's appearance choice, stored as text under appAppearanceKey.
enum class AppAppearance { system, light, dark };

// The scheme a window is drawn in.
enum class ColorScheme { light, dark };

inline constexpr std::string_view appAppearanceKey = "tessavane.appearance";
inline constexpr std::array<AppAppearance, 3> allAppAppearances{AppAppearance::system, AppAppearance::light,
                                                                AppAppearance::dark};

std::string_view storedText(AppAppearance appearance);
std::optional<AppAppearance> appAppearanceFromStoredText(std::string_view text);

// The stored choice; a missing key or an unknown text reads as system.
AppAppearance storedAppAppearance(const PreferenceStore& defaults);
void storeAppAppearance(PreferenceStore& defaults, AppAppearance appearance);

// The scheme a window takes: the forced one, or the desktop's for system.
ColorScheme effectiveColorScheme(AppAppearance appearance, ColorScheme systemScheme);

} // namespace tessavane

#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// Flash mode of the condition camera. Stored as the case name.
enum class CameraFlashPreference {
    off,
    automatic, // stored as "auto", a C++ keyword
    on,
};

inline constexpr std::array allCameraFlashPreferences{CameraFlashPreference::off, CameraFlashPreference::automatic,
                                                      CameraFlashPreference::on};

std::string_view toString(CameraFlashPreference value);
// Case-sensitive; unknown text gives none.
std::optional<CameraFlashPreference> cameraFlashPreferenceFromString(std::string_view text);

} // namespace tessavane

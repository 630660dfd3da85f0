/*
 * Converts CameraFlashPreference to its text and back by scanning one small table in both
 * directions.
 */
#include "domain/models/condition/camera_flash_preference.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// The text can differ from the enumerator's name: automatic is written "auto", so reading
// "automatic" gives nullopt.
constexpr std::array<std::pair<CameraFlashPreference, std::string_view>, 3> names{{
    {CameraFlashPreference::off, "off"},
    {CameraFlashPreference::automatic, "auto"},
    {CameraFlashPreference::on, "on"},
}};

} // namespace

std::string_view toString(CameraFlashPreference value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<CameraFlashPreference> cameraFlashPreferenceFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

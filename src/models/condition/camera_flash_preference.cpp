/*
 * Maps the flash mode to its stored text and back through one compile-time table, so both
 * directions share the same names.
 */
#include "models/condition/camera_flash_preference.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A new mode needs a row here and an entry in allCameraFlashPreferences; after changing a text,
// values stored under the old one read as none.
constexpr auto cameraFlashPreferenceNames =
    enumNames<CameraFlashPreference>({}, {
                                             {CameraFlashPreference::off, "off"},
                                             {CameraFlashPreference::automatic, "auto"},
                                             {CameraFlashPreference::on, "on"},
                                         });

} // namespace

std::string_view toString(CameraFlashPreference value)
{
    return cameraFlashPreferenceNames.toString(value);
}

std::optional<CameraFlashPreference> cameraFlashPreferenceFromString(std::string_view text)
{
    return cameraFlashPreferenceNames.fromString(text);
}

} // namespace tessavane

#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// The camera permission as the screens see it. Linux has no permission prompt: access counts as authorized, and
// `unavailable` means access is allowed but no camera exists.
enum class CameraAuthorization { notDetermined, authorized, denied, restricted, unavailable };

// Who holds the shared camera session.
enum class CameraSessionClient { settingsPreview, liveScanner };

// The camera and scanner errors.
enum class LiveCardScanError {
    permissionDenied,
    permissionRestricted,
    noCamera,
    selectedDisconnected,
    alreadyInUse,
    sessionFailed,
    stillCaptureFailed,
    unableToCrop,
    recognitionFailed,
};

// Case names.
std::string_view toString(CameraAuthorization authorization);
std::string_view toString(CameraSessionClient client);
std::string_view toString(LiveCardScanError error);

} // namespace tessavane

/*
 * Gives the camera permission, session client and scanner error values their fixed texts, one
 * switch or test for each type. Each function returns a view of a string literal, so the result
 * stays valid for the whole run and needs no copy.
 */
#include "models/camera/camera_session_records.h"

namespace tessavane {

std::string_view toString(CameraAuthorization authorization)
{
    switch (authorization) {
    case CameraAuthorization::notDetermined:
        return "notDetermined";
    case CameraAuthorization::authorized:
        return "authorized";
    case CameraAuthorization::denied:
        return "denied";
    case CameraAuthorization::restricted:
        return "restricted";
    case CameraAuthorization::unavailable:
        return "unavailable";
    }
    // Follows the switch for values outside the enumerators, which then read as undecided rather
    // than as granted.
    return "notDetermined";
}

std::string_view toString(CameraSessionClient client)
{
    // Anything but settingsPreview reads "liveScanner", so a third client would need its own
    // branch here.
    return client == CameraSessionClient::settingsPreview ? "settingsPreview" : "liveScanner";
}

std::string_view toString(LiveCardScanError error)
{
    switch (error) {
    case LiveCardScanError::permissionDenied:
        return "permissionDenied";
    case LiveCardScanError::permissionRestricted:
        return "permissionRestricted";
    case LiveCardScanError::noCamera:
        return "noCamera";
    case LiveCardScanError::selectedDisconnected:
        return "selectedDisconnected";
    case LiveCardScanError::alreadyInUse:
        return "alreadyInUse";
    case LiveCardScanError::sessionFailed:
        return "sessionFailed";
    case LiveCardScanError::stillCaptureFailed:
        return "stillCaptureFailed";
    case LiveCardScanError::unableToCrop:
        return "unableToCrop";
    case LiveCardScanError::recognitionFailed:
        return "recognitionFailed";
    }
    // A value outside the enumerators reads as the general session failure.
    return "sessionFailed";
}

} // namespace tessavane

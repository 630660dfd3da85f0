#pragma once

#include "foundation/json/enum_names.h"

namespace tessavane {

// Which end of the phone link a session plays: the desktop browses and invites, the phone advertises and accepts.
enum class RemoteCameraRole { macBrowser, iPhoneAdvertiser };

// The phone camera's permission as the phone reports it.
enum class RemoteCameraPermissionState { notDetermined, authorized, denied, restricted, unavailable };

enum class RemoteCameraFlashMode { off, automatic, on };

// What failed, as an `error` control message names it on the wire.
enum class RemoteCameraErrorCode {
    incompatibleProtocol,
    malformedMessage,
    oversizedImage,
    captureFailed,
    transferFailed,
    decodeFailed,
    permissionDenied,
    cameraUnavailable,
    disconnected,
    queueFull,
};

// Every case travels as its name, compared exactly.
inline constexpr auto remoteCameraRoleNames = enumNames<RemoteCameraRole>(
    {"role"}, {{RemoteCameraRole::macBrowser, "macBrowser"}, {RemoteCameraRole::iPhoneAdvertiser, "iPhoneAdvertiser"}});

inline constexpr auto remoteCameraPermissionStateNames = enumNames<RemoteCameraPermissionState>(
    {"permission"}, {{RemoteCameraPermissionState::notDetermined, "notDetermined"},
                     {RemoteCameraPermissionState::authorized, "authorized"},
                     {RemoteCameraPermissionState::denied, "denied"},
                     {RemoteCameraPermissionState::restricted, "restricted"},
                     {RemoteCameraPermissionState::unavailable, "unavailable"}});

// In the order of `allCases`; "auto" is the wire name of `automatic`.
inline constexpr auto remoteCameraFlashModeNames =
    enumNames<RemoteCameraFlashMode>({"flash mode"}, {{RemoteCameraFlashMode::off, "off"},
                                                      {RemoteCameraFlashMode::automatic, "auto"},
                                                      {RemoteCameraFlashMode::on, "on"}});

inline constexpr auto remoteCameraErrorCodeNames = enumNames<RemoteCameraErrorCode>(
    {"error code"}, {{RemoteCameraErrorCode::incompatibleProtocol, "incompatibleProtocol"},
                     {RemoteCameraErrorCode::malformedMessage, "malformedMessage"},
                     {RemoteCameraErrorCode::oversizedImage, "oversizedImage"},
                     {RemoteCameraErrorCode::captureFailed, "captureFailed"},
                     {RemoteCameraErrorCode::transferFailed, "transferFailed"},
                     {RemoteCameraErrorCode::decodeFailed, "decodeFailed"},
                     {RemoteCameraErrorCode::permissionDenied, "permissionDenied"},
                     {RemoteCameraErrorCode::cameraUnavailable, "cameraUnavailable"},
                     {RemoteCameraErrorCode::disconnected, "disconnected"},
                     {RemoteCameraErrorCode::queueFull, "queueFull"}});

} // namespace tessavane

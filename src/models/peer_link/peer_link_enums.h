#pragma once

#include "foundation/json/enum_names.h"

namespace tessavane {

// Which end of the phone link a session plays: the desktop browses and invites, the phone advertises and accepts.
enum class PeerLinkRole { desktop, phone };

// The phone camera's permission as the phone reports it.
enum class PeerLinkPermissionState { notDetermined, authorized, denied, restricted, unavailable };

enum class PeerLinkFlashMode { off, automatic, on };

// What failed, as an `error` control message names it on the wire.
enum class PeerLinkErrorCode {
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
inline constexpr auto peerLinkRoleNames = enumNames<PeerLinkRole>(
    {"role"}, {{PeerLinkRole::desktop, "macBrowser"}, {PeerLinkRole::phone, "iPhoneAdvertiser"}});

// The role as log lines name it; the wire keeps the names above.
constexpr std::string_view peerLinkRoleLogName(PeerLinkRole role)
{
    return role == PeerLinkRole::desktop ? "desktop" : "phone";
}

inline constexpr auto peerLinkPermissionStateNames =
    enumNames<PeerLinkPermissionState>({"permission"}, {{PeerLinkPermissionState::notDetermined, "notDetermined"},
                                                        {PeerLinkPermissionState::authorized, "authorized"},
                                                        {PeerLinkPermissionState::denied, "denied"},
                                                        {PeerLinkPermissionState::restricted, "restricted"},
                                                        {PeerLinkPermissionState::unavailable, "unavailable"}});

// In the order of `allCases`; "auto" is the wire name of `automatic`.
inline constexpr auto peerLinkFlashModeNames = enumNames<PeerLinkFlashMode>(
    {"flash mode"},
    {{PeerLinkFlashMode::off, "off"}, {PeerLinkFlashMode::automatic, "auto"}, {PeerLinkFlashMode::on, "on"}});

inline constexpr auto peerLinkErrorCodeNames =
    enumNames<PeerLinkErrorCode>({"error code"}, {{PeerLinkErrorCode::incompatibleProtocol, "incompatibleProtocol"},
                                                  {PeerLinkErrorCode::malformedMessage, "malformedMessage"},
                                                  {PeerLinkErrorCode::oversizedImage, "oversizedImage"},
                                                  {PeerLinkErrorCode::captureFailed, "captureFailed"},
                                                  {PeerLinkErrorCode::transferFailed, "transferFailed"},
                                                  {PeerLinkErrorCode::decodeFailed, "decodeFailed"},
                                                  {PeerLinkErrorCode::permissionDenied, "permissionDenied"},
                                                  {PeerLinkErrorCode::cameraUnavailable, "cameraUnavailable"},
                                                  {PeerLinkErrorCode::disconnected, "disconnected"},
                                                  {PeerLinkErrorCode::queueFull, "queueFull"}});

} // namespace tessavane

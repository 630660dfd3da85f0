#include "models/peer_link/remote_camera_records.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using ConnectionCase = RemoteCameraConnectionState::Case;
using ErrorKind = RemoteCameraError::Kind;

constexpr std::array<std::pair<ConnectionCase, const char*>, 15> stateNames{{
    {ConnectionCase::awaitingApproval, "awaitingApproval"},
    {ConnectionCase::idle, "idle"},
    {ConnectionCase::browsing, "browsing"},
    {ConnectionCase::advertising, "advertising"},
    {ConnectionCase::connecting, "connecting"},
    {ConnectionCase::connected, "connected"},
    {ConnectionCase::ready, "ready"},
    {ConnectionCase::capturing, "capturing"},
    {ConnectionCase::transferring, "transferring"},
    {ConnectionCase::cameraPermissionRequired, "cameraPermissionRequired"},
    {ConnectionCase::localNetworkPermissionRequired, "localNetworkPermissionRequired"},
    {ConnectionCase::cameraUnavailable, "cameraUnavailable"},
    {ConnectionCase::disconnected, "disconnected"},
    {ConnectionCase::incompatible, "incompatible"},
    {ConnectionCase::error, "error"},
}};

struct ErrorRow {
    ErrorKind kind;
    const char* name;
    RemoteCameraErrorCode code;
};

constexpr std::array<ErrorRow, 15> errorRows{{
    {ErrorKind::incompatibleProtocol, "incompatibleProtocol", RemoteCameraErrorCode::incompatibleProtocol},
    {ErrorKind::notConnected, "notConnected", RemoteCameraErrorCode::captureFailed},
    {ErrorKind::captureInFlight, "captureInFlight", RemoteCameraErrorCode::captureFailed},
    {ErrorKind::captureCancelled, "captureCancelled", RemoteCameraErrorCode::captureFailed},
    {ErrorKind::transferFailed, "transferFailed", RemoteCameraErrorCode::transferFailed},
    {ErrorKind::decodeFailed, "decodeFailed", RemoteCameraErrorCode::decodeFailed},
    {ErrorKind::oversizedImage, "oversizedImage", RemoteCameraErrorCode::oversizedImage},
    {ErrorKind::malformedMessage, "malformedMessage", RemoteCameraErrorCode::malformedMessage},
    {ErrorKind::queueFull, "queueFull", RemoteCameraErrorCode::queueFull},
    {ErrorKind::permissionDenied, "permissionDenied", RemoteCameraErrorCode::permissionDenied},
    {ErrorKind::localNetworkDenied, "localNetworkDenied", RemoteCameraErrorCode::permissionDenied},
    {ErrorKind::cameraUnavailable, "cameraUnavailable", RemoteCameraErrorCode::cameraUnavailable},
    {ErrorKind::disconnected, "disconnected", RemoteCameraErrorCode::disconnected},
    {ErrorKind::timedOut, "timedOut", RemoteCameraErrorCode::captureFailed},
    {ErrorKind::captureFailed, "captureFailed", RemoteCameraErrorCode::captureFailed},
}};

const ErrorRow& errorRowOf(ErrorKind kind)
{
    for (const auto& row : errorRows) {
        if (row.kind == kind) {
            return row;
        }
    }
    return errorRows.back();
}

} // namespace

std::string_view toString(RemoteCameraConnectionState::Case state)
{
    for (const auto& [value, name] : stateNames) {
        if (value == state) {
            return name;
        }
    }
    return "idle";
}

const char* RemoteCameraError::what() const noexcept
{
    return errorRowOf(m_kind).name;
}

RemoteCameraErrorCode RemoteCameraError::wireCode() const
{
    return errorRowOf(m_kind).code;
}

RemoteCameraError RemoteCameraError::fromWireCode(RemoteCameraErrorCode code)
{
    // Each code is the error of the same name; that is the row whose own name is the code's.
    const auto name = remoteCameraErrorCodeNames.toString(code);
    for (const auto& row : errorRows) {
        if (row.name == name) {
            return row.kind;
        }
    }
    return ErrorKind::captureFailed;
}

} // namespace tessavane

namespace tessavane {

std::optional<nlohmann::json> encodeInvitationContext(const RemoteCameraInvitationContext& context)
{
    if (!context.requiresApproval) {
        return std::nullopt;
    }
    return nlohmann::json{{"requiresApproval", true}};
}

RemoteCameraInvitationContext decodeInvitationContext(const nlohmann::json* context)
{
    if (context == nullptr || !context->is_object()) {
        return {};
    }
    const auto found = context->find("requiresApproval");
    return {found != context->end() && found->is_boolean() && found->get<bool>()};
}

} // namespace tessavane

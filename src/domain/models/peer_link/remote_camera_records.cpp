/*
 * Maps connection states and camera errors to their names and wire codes, and converts the
 * invitation context to and from JSON. The two tables hold the facts and the functions search them
 * from the front. Several error kinds share one wire code, so a trip over the wire can turn a
 * specific kind into a more general one.
 */
#include "domain/models/peer_link/remote_camera_records.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using State = RemoteCameraConnectionState::Case;
using Kind = RemoteCameraError::Kind;

// A state missing from this table is reported as "idle" by toString(), so a new state needs its
// row here.
constexpr std::array<std::pair<State, const char*>, 15> stateNames{{
    {State::awaitingApproval, "awaitingApproval"},
    {State::idle, "idle"},
    {State::browsing, "browsing"},
    {State::advertising, "advertising"},
    {State::connecting, "connecting"},
    {State::connected, "connected"},
    {State::ready, "ready"},
    {State::capturing, "capturing"},
    {State::transferring, "transferring"},
    {State::cameraPermissionRequired, "cameraPermissionRequired"},
    {State::localNetworkPermissionRequired, "localNetworkPermissionRequired"},
    {State::cameraUnavailable, "cameraUnavailable"},
    {State::disconnected, "disconnected"},
    {State::incompatible, "incompatible"},
    {State::error, "error"},
}};

struct ErrorRow {
    Kind kind;
    const char* name;
    RemoteCameraErrorCode code;
};

// Two rules hold here: captureFailed stays last, because errorRowOf() falls back to the last row,
// and each wire code needs a row whose name is the code's own, because fromWireCode() searches by
// name.
constexpr std::array<ErrorRow, 15> errorRows{{
    {Kind::incompatibleProtocol, "incompatibleProtocol", RemoteCameraErrorCode::incompatibleProtocol},
    {Kind::notConnected, "notConnected", RemoteCameraErrorCode::captureFailed},
    {Kind::captureInFlight, "captureInFlight", RemoteCameraErrorCode::captureFailed},
    {Kind::captureCancelled, "captureCancelled", RemoteCameraErrorCode::captureFailed},
    {Kind::transferFailed, "transferFailed", RemoteCameraErrorCode::transferFailed},
    {Kind::decodeFailed, "decodeFailed", RemoteCameraErrorCode::decodeFailed},
    {Kind::oversizedImage, "oversizedImage", RemoteCameraErrorCode::oversizedImage},
    {Kind::malformedMessage, "malformedMessage", RemoteCameraErrorCode::malformedMessage},
    {Kind::queueFull, "queueFull", RemoteCameraErrorCode::queueFull},
    {Kind::permissionDenied, "permissionDenied", RemoteCameraErrorCode::permissionDenied},
    {Kind::localNetworkDenied, "localNetworkDenied", RemoteCameraErrorCode::permissionDenied},
    {Kind::cameraUnavailable, "cameraUnavailable", RemoteCameraErrorCode::cameraUnavailable},
    {Kind::disconnected, "disconnected", RemoteCameraErrorCode::disconnected},
    {Kind::timedOut, "timedOut", RemoteCameraErrorCode::captureFailed},
    {Kind::captureFailed, "captureFailed", RemoteCameraErrorCode::captureFailed},
}};

const ErrorRow& errorRowOf(Kind kind)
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

// The result points to a string literal, so it outlives the error object, and nothing is allocated
// on the way.
const char* RemoteCameraError::what() const noexcept
{
    return errorRowOf(m_kind).name;
}

// Loses detail for some kinds: timedOut is sent as captureFailed and comes back from
// fromWireCode() as captureFailed.
RemoteCameraErrorCode RemoteCameraError::wireCode() const
{
    return errorRowOf(m_kind).code;
}

RemoteCameraError RemoteCameraError::fromWireCode(RemoteCameraErrorCode code)
{
    // Each code is the error of the same name; that is the row whose own name is the code's.
    const auto name = remoteCameraErrorCodeNames.toString(code);
    // The search goes by name and not by code, since the first row with the code captureFailed is
    // notConnected, which would be the wrong answer.
    for (const auto& row : errorRows) {
        if (row.name == name) {
            return row.kind;
        }
    }
    return Kind::captureFailed;
}

} // namespace tessavane

namespace tessavane {

// Writes the flag only when it is set; an empty result tells the caller to leave out the whole
// context.
std::optional<nlohmann::json> encodeInvitationContext(const RemoteCameraInvitationContext& context)
{
    if (!context.requiresApproval) {
        return std::nullopt;
    }
    return nlohmann::json{{"requiresApproval", true}};
}

// Lenient on purpose of form: a null pointer or a value that is not an object gives the default
// context.
RemoteCameraInvitationContext decodeInvitationContext(const nlohmann::json* context)
{
    if (context == nullptr || !context->is_object()) {
        return {};
    }
    const auto found = context->find("requiresApproval");
    // The type is checked before get<bool>(), which throws on a value of another type. So
    // {"requiresApproval":1} reads as false and the invitation is still decoded.
    return {found != context->end() && found->is_boolean() && found->get<bool>()};
}

} // namespace tessavane

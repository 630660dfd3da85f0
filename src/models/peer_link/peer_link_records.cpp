/*
 * Maps link states and link errors to their names and wire codes through constant tables, and
 * reads and writes the small context sent with an invitation. An error's text and its outgoing
 * code come from one row, found by kind; an incoming code goes the other way, by name, because
 * several kinds share a code. The invitation functions treat absence as "no approval needed", so
 * encoder and decoder must keep agreeing on that default.
 */
#include "models/peer_link/peer_link_records.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using ConnectionCase = PeerLinkConnectionState::Case;
using ErrorKind = PeerLinkError::Kind;

// The size is written by hand: with a larger size than rows, the array would end in zeroed entries
// with a null name. Raise it together with the enum and the rows.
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
    // Many to one: `notConnected` and `timedOut` both hold `captureFailed` here, so a kind sent to
    // the peer may come back as a different one.
    PeerLinkErrorCode code;
};

constexpr std::array<ErrorRow, 15> errorRows{{
    {ErrorKind::incompatibleProtocol, "incompatibleProtocol", PeerLinkErrorCode::incompatibleProtocol},
    {ErrorKind::notConnected, "notConnected", PeerLinkErrorCode::captureFailed},
    {ErrorKind::captureInFlight, "captureInFlight", PeerLinkErrorCode::captureFailed},
    {ErrorKind::captureCancelled, "captureCancelled", PeerLinkErrorCode::captureFailed},
    {ErrorKind::transferFailed, "transferFailed", PeerLinkErrorCode::transferFailed},
    {ErrorKind::decodeFailed, "decodeFailed", PeerLinkErrorCode::decodeFailed},
    {ErrorKind::oversizedImage, "oversizedImage", PeerLinkErrorCode::oversizedImage},
    {ErrorKind::malformedMessage, "malformedMessage", PeerLinkErrorCode::malformedMessage},
    {ErrorKind::queueFull, "queueFull", PeerLinkErrorCode::queueFull},
    {ErrorKind::permissionDenied, "permissionDenied", PeerLinkErrorCode::permissionDenied},
    {ErrorKind::localNetworkDenied, "localNetworkDenied", PeerLinkErrorCode::permissionDenied},
    {ErrorKind::cameraUnavailable, "cameraUnavailable", PeerLinkErrorCode::cameraUnavailable},
    {ErrorKind::disconnected, "disconnected", PeerLinkErrorCode::disconnected},
    {ErrorKind::timedOut, "timedOut", PeerLinkErrorCode::captureFailed},
    {ErrorKind::captureFailed, "captureFailed", PeerLinkErrorCode::captureFailed},
}};

const ErrorRow& errorRowOf(ErrorKind kind)
{
    for (const auto& row : errorRows) {
        if (row.kind == kind) {
            return row;
        }
    }
    // Fallback for a kind without a row. It relies on `captureFailed` staying last, so append new
    // rows before it.
    return errorRows.back();
}

} // namespace

std::string_view toString(PeerLinkConnectionState::Case state)
{
    for (const auto& [value, name] : stateNames) {
        if (value == state) {
            return name;
        }
    }
    return "idle";
}

const char* PeerLinkError::what() const noexcept
{
    // The name is a string literal, so the pointer outlives the error object and nothing is
    // allocated, which suits a `noexcept` function.
    return errorRowOf(m_kind).name;
}

PeerLinkErrorCode PeerLinkError::wireCode() const
{
    return errorRowOf(m_kind).code;
}

PeerLinkError PeerLinkError::fromWireCode(PeerLinkErrorCode code)
{
    // Each code is the error of the same name; that is the row whose own name is the code's.
    const auto name = peerLinkErrorCodeNames.toString(code);
    // Searching by the code column would stop too early: for `captureFailed` the first such row is
    // `notConnected`. By name the search passes it and reaches the `captureFailed` row.
    for (const auto& row : errorRows) {
        if (row.name == name) {
            // The bare kind becomes a `PeerLinkError` through its non-explicit constructor.
            return row.kind;
        }
    }
    return ErrorKind::captureFailed;
}

} // namespace tessavane

namespace tessavane {

std::optional<nlohmann::json> encodeInvitationContext(const PeerLinkInvitationContext& context)
{
    if (!context.requiresApproval) {
        return std::nullopt;
    }
    // The inner pair starts with a string, so the JSON library builds an object from these braces,
    // not an array.
    return nlohmann::json{{"requiresApproval", true}};
}

PeerLinkInvitationContext decodeInvitationContext(const nlohmann::json* context)
{
    if (context == nullptr || !context->is_object()) {
        return {};
    }
    const auto found = context->find("requiresApproval");
    // The order of the tests matters: the iterator may be read only once it is known not to be the
    // end, and `get<bool>` throws on another type. A value of 1 or "true" therefore reads as
    // false.
    return {found != context->end() && found->is_boolean() && found->get<bool>()};
}

} // namespace tessavane

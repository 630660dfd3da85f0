/*
 * Maps the error kinds used inside the program to the stable codes sent to a peer, and those codes
 * to their names and message keys. Two constant tables hold the mapping and are indexed by
 * enumeration value, so their rows must stand in the order of the enumerations. An error stores
 * its kind and derives the code when asked; fromWire goes the other way, from a code's name to a
 * kind.
 */
#include "models/phone_collection_sync/local_collection_sync_error.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using FailureCode = LocalCollectionSyncFailureCode;
using ErrorKind = LocalCollectionSyncError::Kind;

struct FailureCodeText {
    FailureCode code;
    std::string_view name;
    std::string_view messageKey;
};

// Row n must describe the code with value n: checksumMismatch is 4 and stands in the fifth row.
// Three codes share "collection_sync.sync_failed", so a message key cannot be turned back into a
// code.
constexpr std::array<FailureCodeText, 11> failureCodeTexts{{
    {FailureCode::peerUnavailable, "peerUnavailable", "collection_sync.peer_unavailable"},
    {FailureCode::peerNotTrusted, "peerNotTrusted", "collection_sync.peer_not_trusted"},
    {FailureCode::incompatibleProtocol, "incompatibleProtocol", "collection_sync.incompatible_protocol"},
    {FailureCode::transferInterrupted, "transferInterrupted", "collection_sync.transfer_interrupted"},
    {FailureCode::checksumMismatch, "checksumMismatch", "collection_sync.invalid_payload"},
    {FailureCode::malformedMessage, "malformedMessage", "collection_sync.sync_failed"},
    {FailureCode::reconciliationFailed, "reconciliationFailed", "collection_sync.sync_failed"},
    {FailureCode::insufficientStorage, "insufficientStorage", "collection_sync.not_enough_storage"},
    {FailureCode::cancelled, "cancelled", "collection_sync.cancelled"},
    {FailureCode::personalDataPurgeIsolated, "personalDataPurgeIsolated", "collection_sync.purge_isolated"},
    {FailureCode::unknown, "unknown", "collection_sync.sync_failed"},
}};

// Each error kind with the code it maps to, in the order of both enumerations.
constexpr std::array<std::pair<ErrorKind, FailureCode>, 11> kindCodes{{
    {ErrorKind::incompatibleProtocol, FailureCode::incompatibleProtocol},
    {ErrorKind::notConnected, FailureCode::peerUnavailable},
    {ErrorKind::untrustedPeer, FailureCode::peerNotTrusted},
    {ErrorKind::checksumMismatch, FailureCode::checksumMismatch},
    {ErrorKind::transferInterrupted, FailureCode::transferInterrupted},
    {ErrorKind::malformedMessage, FailureCode::malformedMessage},
    {ErrorKind::reconciliationFailed, FailureCode::reconciliationFailed},
    {ErrorKind::insufficientStorage, FailureCode::insufficientStorage},
    {ErrorKind::cancelled, FailureCode::cancelled},
    {ErrorKind::personalDataPurgeIsolated, FailureCode::personalDataPurgeIsolated},
    {ErrorKind::unknown, FailureCode::unknown},
}};

// Picks the row by position and does not compare its `code` member. The index is not checked, so
// `code` must be one of the enumerators.
const FailureCodeText& textOf(FailureCode code)
{
    return failureCodeTexts[static_cast<std::size_t>(code)];
}

// A cast from kind to code would be wrong, as the enumerations differ in order: notConnected has
// value 1, but its code peerUnavailable has value 0.
FailureCode codeOf(ErrorKind kind)
{
    return kindCodes[static_cast<std::size_t>(kind)].second;
}

} // namespace

// The view points into a string literal and stays valid for the whole run.
std::string_view toString(LocalCollectionSyncFailureCode code)
{
    return textOf(code).name;
}

std::string_view userMessageKey(LocalCollectionSyncFailureCode code)
{
    return textOf(code).messageKey;
}

// The base is built before m_kind, so the text comes from the parameter. It holds the code's name,
// not the kind's: notConnected reads "collection sync failed: peerUnavailable". The peer's version
// is not part of the text.
LocalCollectionSyncError::LocalCollectionSyncError(ErrorKind kind, std::int64_t peerProtocolVersion)
    : std::runtime_error("collection sync failed: " + std::string(textOf(codeOf(kind)).name))
    , m_kind(kind)
    , m_peerProtocolVersion(peerProtocolVersion)
{
}

LocalCollectionSyncFailureCode LocalCollectionSyncError::failureCode() const
{
    return codeOf(m_kind);
}

LocalCollectionSyncError LocalCollectionSyncError::fromWire(std::string_view code)
{
    if (code == "unknown") {
        return LocalCollectionSyncError(ErrorKind::unknown);
    }
    // A version mismatch goes out spelled so, by this side as by the catalog's, and reads as what it stands for.
    if (code == "incompatible-protocol") {
        return LocalCollectionSyncError(ErrorKind::incompatibleProtocol);
    }
    // Compares with the names of the codes, not of the kinds: "peerNotTrusted" gives
    // untrustedPeer, while "untrustedPeer" matches nothing and ends as unknown. Each code occurs
    // once in kindCodes, so the first match is the only one.
    for (const auto& [kind, mapped] : kindCodes) {
        if (textOf(mapped).name == code) {
            return LocalCollectionSyncError(kind);
        }
    }
    return LocalCollectionSyncError(ErrorKind::unknown);
}

} // namespace tessavane

/*
 * Ties the sync error kinds to failure codes, and the codes to their wire names and message keys.
 * An error keeps only its Kind; codeOf turns that into a code and textOf turns the code into its
 * texts, both by array index. fromWire goes the other way, from a received name to a Kind.
 */
#include "domain/models/collection_sync/local_collection_sync_error.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using Code = LocalCollectionSyncFailureCode;
using Kind = LocalCollectionSyncError::Kind;

struct FailureCodeText {
    Code code;
    std::string_view name;
    std::string_view messageKey;
};

// textOf indexes this array by the code's numeric value, so the rows must follow the order of the
// enumeration; a misplaced row would give another code's texts.
constexpr std::array<FailureCodeText, 11> failureCodeTexts{{
    {Code::peerUnavailable, "peerUnavailable", "collection_sync.peer_unavailable"},
    {Code::peerNotTrusted, "peerNotTrusted", "collection_sync.peer_not_trusted"},
    {Code::incompatibleProtocol, "incompatibleProtocol", "collection_sync.incompatible_protocol"},
    {Code::transferInterrupted, "transferInterrupted", "collection_sync.transfer_interrupted"},
    {Code::checksumMismatch, "checksumMismatch", "collection_sync.invalid_payload"},
    {Code::malformedMessage, "malformedMessage", "collection_sync.sync_failed"},
    {Code::reconciliationFailed, "reconciliationFailed", "collection_sync.sync_failed"},
    {Code::insufficientStorage, "insufficientStorage", "collection_sync.not_enough_storage"},
    {Code::cancelled, "cancelled", "collection_sync.cancelled"},
    {Code::personalDataPurgeIsolated, "personalDataPurgeIsolated", "collection_sync.purge_isolated"},
    {Code::unknown, "unknown", "collection_sync.sync_failed"},
}};

// Each error kind with the code it maps to, in the order of both enumerations.
constexpr std::array<std::pair<Kind, Code>, 11> kindCodes{{
    {Kind::incompatibleProtocol, Code::incompatibleProtocol},
    {Kind::notConnected, Code::peerUnavailable},
    {Kind::untrustedPeer, Code::peerNotTrusted},
    {Kind::checksumMismatch, Code::checksumMismatch},
    {Kind::transferInterrupted, Code::transferInterrupted},
    {Kind::malformedMessage, Code::malformedMessage},
    {Kind::reconciliationFailed, Code::reconciliationFailed},
    {Kind::insufficientStorage, Code::insufficientStorage},
    {Kind::cancelled, Code::cancelled},
    {Kind::personalDataPurgeIsolated, Code::personalDataPurgeIsolated},
    {Kind::unknown, Code::unknown},
}};

const FailureCodeText& textOf(Code code)
{
    return failureCodeTexts[static_cast<std::size_t>(code)];
}

Code codeOf(Kind kind)
{
    return kindCodes[static_cast<std::size_t>(kind)].second;
}

} // namespace

std::string_view toString(LocalCollectionSyncFailureCode code)
{
    return textOf(code).name;
}

// Several codes share a key, for example malformedMessage and reconciliationFailed, so a key
// cannot be turned back into a code.
std::string_view userMessageKey(LocalCollectionSyncFailureCode code)
{
    return textOf(code).messageKey;
}

// The message carries the code's name, not the kind's: notConnected gives "collection sync failed:
// peerUnavailable". The peer version is stored beside it and does not appear in the text.
LocalCollectionSyncError::LocalCollectionSyncError(Kind kind, std::int64_t peerProtocolVersion)
    : std::runtime_error("collection sync failed: " + std::string(textOf(codeOf(kind)).name))
    , m_kind(kind)
    , m_peerProtocolVersion(peerProtocolVersion)
{
}

LocalCollectionSyncFailureCode LocalCollectionSyncError::failureCode() const
{
    return codeOf(m_kind);
}

// Names are matched as codes, so "peerUnavailable" gives Kind::notConnected, while "notConnected"
// is no code name and becomes unknown. The result is built without a peer version.
LocalCollectionSyncError LocalCollectionSyncError::fromWire(std::string_view code)
{
    if (code == "unknown") {
        return LocalCollectionSyncError(Kind::unknown);
    }
    for (const auto& [kind, mapped] : kindCodes) {
        if (textOf(mapped).name == code) {
            return LocalCollectionSyncError(kind);
        }
    }
    return LocalCollectionSyncError(Kind::unknown);
}

} // namespace tessavane

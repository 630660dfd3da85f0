#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_payloads.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// The kinds of catalog control messages; the raw text is the case name.
enum class CatalogSyncMessageKind {
    catalogStatusRequest,
    catalogStatusResponse,
    catalogManifestRequest,
    catalogManifestResponse,
    catalogSnapshotRequest,
    catalogSnapshotOffer,
    catalogSnapshotAccept,
    catalogSnapshotReject,
    catalogSnapshotCancel,
    catalogSnapshotBegin,
    catalogSnapshotChunk,
    catalogSnapshotEnd,
    catalogSyncProgress,
    catalogSyncComplete,
    catalogSyncError,
};

std::string_view toString(CatalogSyncMessageKind kind);

// One control message of the catalog protocol. A well-formed message fills at most the payload its kind carries;
// decoding does not insist on it.
struct CatalogSyncEnvelope {
    static constexpr std::int64_t currentProtocolVersion = 1;

    std::int64_t protocolVersion = currentProtocolVersion;
    CatalogSyncMessageKind kind = CatalogSyncMessageKind::catalogStatusRequest;
    std::optional<CatalogStatusPayload> status;
    std::optional<CatalogManifest> manifest;
    std::optional<CatalogSnapshotBeginPayload> snapshotBegin;
    std::optional<CatalogSnapshotChunkMeta> snapshotChunk;
    std::optional<CatalogSnapshotEndPayload> snapshotEnd;
    std::optional<CatalogSyncProgressPayload> progress;
    std::optional<CatalogSyncCompletePayload> complete;
    std::optional<CatalogSyncErrorPayload> error;
    Timestamp sentAt;

    friend bool operator==(const CatalogSyncEnvelope&, const CatalogSyncEnvelope&) = default;
};

// The messages this program sends, each stamped now with protocol version 1 and the one payload given.
namespace CatalogSyncEnvelopes {
CatalogSyncEnvelope statusRequest();
CatalogSyncEnvelope statusResponse(CatalogStatusPayload payload);
CatalogSyncEnvelope manifestRequest();
CatalogSyncEnvelope manifestResponse(CatalogManifest manifest);
CatalogSyncEnvelope snapshotOffer(CatalogManifest manifest);
CatalogSyncEnvelope snapshotCancel();
CatalogSyncEnvelope snapshotBegin(CatalogSnapshotBeginPayload payload);
CatalogSyncEnvelope snapshotEnd(CatalogSnapshotEndPayload payload);
CatalogSyncEnvelope progress(CatalogSyncProgressPayload payload);
CatalogSyncEnvelope complete(CatalogSyncCompletePayload payload);
CatalogSyncEnvelope error(CatalogSyncErrorPayload payload);
} // namespace CatalogSyncEnvelopes

nlohmann::json encode(const CatalogSyncEnvelope& envelope);
// Throws JSONCoding::DecodingError for a message that is no object, lacks "protocolVersion", "kind" or "sentAt",
// names an unknown kind or holds a payload that does not decode. Unknown keys are ignored.
CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json);

} // namespace tessavane

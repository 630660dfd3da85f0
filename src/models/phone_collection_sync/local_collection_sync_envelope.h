#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/local_collection_progress_payload.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The kinds of collection control messages; the raw text is the case name.
enum class LocalCollectionSyncMessageKind {
    collectionStatusRequest,
    collectionStatusResponse,
    collectionManifestRequest,
    collectionManifestResponse,
    collectionSyncRequest,
    collectionBatchBegin,
    collectionBatchEnd,
    collectionImagesNeeded,
    collectionImageBegin,
    collectionImageEnd,
    collectionProgress,
    collectionComplete,
    collectionError,
    collectionCancel,
};

std::string_view toString(LocalCollectionSyncMessageKind kind);

// One control message of the collection sync, carried as a "QVCL" frame. Decoding does not insist that the payload
// its kind needs is present; the receiver checks it.
struct LocalCollectionSyncEnvelope {
    static constexpr std::int64_t currentProtocolVersion = 1;

    std::int64_t protocolVersion = currentProtocolVersion;
    LocalCollectionSyncMessageKind kind = LocalCollectionSyncMessageKind::collectionStatusRequest;
    std::optional<LocalCollectionStatusPayload> status;
    std::optional<LocalCollectionManifest> manifest;
    std::optional<LocalCollectionChangesRequest> changesRequest;
    // Also carried by the batch end.
    std::optional<LocalCollectionBatchBeginPayload> batchBegin;
    // Also carried by the image end.
    std::optional<LocalCollectionImageBeginPayload> imageBegin;
    std::optional<LocalCollectionImagesNeededPayload> imagesNeeded;
    std::optional<LocalCollectionProgressPayload> progress;
    std::optional<LocalCollectionCompletePayload> complete;
    std::optional<LocalCollectionErrorPayload> error;
    // Ties a manifest response to the request that asked for it.
    std::optional<UUID> manifestQueryID;
    Timestamp sentAt;

    // The messages this program sends, each stamped now with protocol version 1 and only the payload named.
    static LocalCollectionSyncEnvelope statusRequest();
    static LocalCollectionSyncEnvelope statusResponse(LocalCollectionStatusPayload payload);
    static LocalCollectionSyncEnvelope manifestRequest(const std::optional<UUID>& queryID);
    static LocalCollectionSyncEnvelope manifestResponse(LocalCollectionManifest manifest,
                                                        const std::optional<UUID>& queryID);
    static LocalCollectionSyncEnvelope syncRequest(LocalCollectionChangesRequest request);
    static LocalCollectionSyncEnvelope batchBeginMessage(LocalCollectionBatchBeginPayload payload);
    static LocalCollectionSyncEnvelope batchEndMessage(LocalCollectionBatchBeginPayload payload);
    static LocalCollectionSyncEnvelope imageBeginMessage(LocalCollectionImageBeginPayload payload);
    static LocalCollectionSyncEnvelope imageEndMessage(LocalCollectionImageBeginPayload payload);
    static LocalCollectionSyncEnvelope imagesNeededMessage(std::vector<std::string> hashes);
    static LocalCollectionSyncEnvelope completeMessage(LocalCollectionCompletePayload payload);
    static LocalCollectionSyncEnvelope errorMessage(LocalCollectionErrorPayload payload);
    static LocalCollectionSyncEnvelope cancel();

    friend bool operator==(const LocalCollectionSyncEnvelope&, const LocalCollectionSyncEnvelope&) = default;
};

// Absent members write no key at all.
nlohmann::json encode(const LocalCollectionSyncEnvelope& envelope);
// Throws JSONCoding::DecodingError for a message that is no object, lacks "protocolVersion", "kind" or "sentAt" (or
// holds them with the wrong type), names an unknown kind, or holds a member that does not decode whole. Missing or
// null optional members are absent; unknown keys are ignored; the protocol version is not checked here.
LocalCollectionSyncEnvelope decodeLocalCollectionSyncEnvelope(const nlohmann::json& json);

} // namespace tessavane

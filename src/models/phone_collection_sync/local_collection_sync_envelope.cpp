#include "models/phone_collection_sync/local_collection_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using Kind = LocalCollectionSyncMessageKind;
using Envelope = LocalCollectionSyncEnvelope;

constexpr auto messageKindNames = enumNames<Kind>({.what = "collection message kind", .unknownAsJSON = true},
                                                  {
                                                      {Kind::collectionStatusRequest, "collectionStatusRequest"},
                                                      {Kind::collectionStatusResponse, "collectionStatusResponse"},
                                                      {Kind::collectionManifestRequest, "collectionManifestRequest"},
                                                      {Kind::collectionManifestResponse, "collectionManifestResponse"},
                                                      {Kind::collectionSyncRequest, "collectionSyncRequest"},
                                                      {Kind::collectionBatchBegin, "collectionBatchBegin"},
                                                      {Kind::collectionBatchEnd, "collectionBatchEnd"},
                                                      {Kind::collectionImagesNeeded, "collectionImagesNeeded"},
                                                      {Kind::collectionImageBegin, "collectionImageBegin"},
                                                      {Kind::collectionImageEnd, "collectionImageEnd"},
                                                      {Kind::collectionProgress, "collectionProgress"},
                                                      {Kind::collectionComplete, "collectionComplete"},
                                                      {Kind::collectionError, "collectionError"},
                                                      {Kind::collectionCancel, "collectionCancel"},
                                                  });

Envelope stamped(Kind kind)
{
    Envelope envelope;
    envelope.kind = kind;
    // Whole milliseconds, as the wire carries them, so a message equals its own decoding.
    envelope.sentAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return envelope;
}

Envelope batchMessage(Kind kind, LocalCollectionBatchBeginPayload payload)
{
    auto envelope = stamped(kind);
    envelope.batchBegin = std::move(payload);
    return envelope;
}

Envelope imageMessage(Kind kind, LocalCollectionImageBeginPayload payload)
{
    auto envelope = stamped(kind);
    envelope.imageBegin = std::move(payload);
    return envelope;
}

template <typename Payload> void putMember(nlohmann::json& json, const char* key, const std::optional<Payload>& value)
{
    if (value) {
        json[key] = *value;
    }
}

template <typename Payload> void takeMember(const nlohmann::json& json, const char* key, std::optional<Payload>& value)
{
    if (const auto* member = JSONFields::optional(json, key)) {
        value = member->get<Payload>();
    }
}

} // namespace

std::string_view toString(LocalCollectionSyncMessageKind kind)
{
    return messageKindNames.toString(kind);
}

std::optional<LocalCollectionSyncMessageKind> localCollectionSyncMessageKindFromString(std::string_view text)
{
    return messageKindNames.fromString(text);
}

Envelope Envelope::statusRequest()
{
    return stamped(Kind::collectionStatusRequest);
}

Envelope Envelope::statusResponse(LocalCollectionStatusPayload payload)
{
    auto envelope = stamped(Kind::collectionStatusResponse);
    envelope.status = std::move(payload);
    return envelope;
}

Envelope Envelope::manifestRequest(const std::optional<UUID>& queryID)
{
    auto envelope = stamped(Kind::collectionManifestRequest);
    envelope.manifestQueryID = queryID;
    return envelope;
}

Envelope Envelope::manifestResponse(LocalCollectionManifest manifest, const std::optional<UUID>& queryID)
{
    auto envelope = stamped(Kind::collectionManifestResponse);
    envelope.manifest = std::move(manifest);
    envelope.manifestQueryID = queryID;
    return envelope;
}

Envelope Envelope::syncRequest(LocalCollectionChangesRequest request)
{
    auto envelope = stamped(Kind::collectionSyncRequest);
    envelope.changesRequest = std::move(request);
    return envelope;
}

Envelope Envelope::batchBeginMessage(LocalCollectionBatchBeginPayload payload)
{
    return batchMessage(Kind::collectionBatchBegin, std::move(payload));
}

Envelope Envelope::batchEndMessage(LocalCollectionBatchBeginPayload payload)
{
    return batchMessage(Kind::collectionBatchEnd, std::move(payload));
}

Envelope Envelope::imageBeginMessage(LocalCollectionImageBeginPayload payload)
{
    return imageMessage(Kind::collectionImageBegin, std::move(payload));
}

Envelope Envelope::imageEndMessage(LocalCollectionImageBeginPayload payload)
{
    return imageMessage(Kind::collectionImageEnd, std::move(payload));
}

Envelope Envelope::imagesNeededMessage(std::vector<std::string> hashes)
{
    auto envelope = stamped(Kind::collectionImagesNeeded);
    envelope.imagesNeeded = LocalCollectionImagesNeededPayload{.hashes = std::move(hashes)};
    return envelope;
}

Envelope Envelope::completeMessage(LocalCollectionCompletePayload payload)
{
    auto envelope = stamped(Kind::collectionComplete);
    envelope.complete = std::move(payload);
    return envelope;
}

Envelope Envelope::errorMessage(LocalCollectionErrorPayload payload)
{
    auto envelope = stamped(Kind::collectionError);
    envelope.error = std::move(payload);
    return envelope;
}

Envelope Envelope::cancel()
{
    return stamped(Kind::collectionCancel);
}

nlohmann::json encode(const LocalCollectionSyncEnvelope& envelope)
{
    nlohmann::json json{
        {"protocolVersion", envelope.protocolVersion},
        {"kind", messageKindNames.encode(envelope.kind)},
        {"sentAt", JSONCoding::encodeDate(envelope.sentAt)},
    };
    putMember(json, "status", envelope.status);
    putMember(json, "manifest", envelope.manifest);
    putMember(json, "changesRequest", envelope.changesRequest);
    putMember(json, "batchBegin", envelope.batchBegin);
    putMember(json, "imageBegin", envelope.imageBegin);
    putMember(json, "imagesNeeded", envelope.imagesNeeded);
    if (envelope.progress) {
        json["progress"] = envelope.progress->toJSON();
    }
    putMember(json, "complete", envelope.complete);
    putMember(json, "error", envelope.error);
    if (envelope.manifestQueryID) {
        json["manifestQueryID"] = envelope.manifestQueryID->uuidString();
    }
    return json;
}

LocalCollectionSyncEnvelope decodeLocalCollectionSyncEnvelope(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    Envelope envelope;
    envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    envelope.kind = messageKindNames.decode(JSONFields::required(json, "kind"));
    envelope.sentAt = JSONFields::requiredDate(json, "sentAt");
    takeMember(json, "status", envelope.status);
    takeMember(json, "manifest", envelope.manifest);
    takeMember(json, "changesRequest", envelope.changesRequest);
    takeMember(json, "batchBegin", envelope.batchBegin);
    takeMember(json, "imageBegin", envelope.imageBegin);
    takeMember(json, "imagesNeeded", envelope.imagesNeeded);
    if (const auto* progress = JSONFields::optional(json, "progress")) {
        envelope.progress = LocalCollectionProgressPayload::fromJSON(*progress);
    }
    takeMember(json, "complete", envelope.complete);
    takeMember(json, "error", envelope.error);
    if (const auto* queryID = JSONFields::optional(json, "manifestQueryID")) {
        envelope.manifestQueryID = UUID::fromString(JSONFields::text(*queryID, "manifestQueryID"));
        if (!envelope.manifestQueryID) {
            throw JSONCoding::DecodingError("Invalid UUID for key: manifestQueryID");
        }
    }
    return envelope;
}

} // namespace tessavane

#include "models/catalog_transfer/catalog_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using MessageKind = CatalogSyncMessageKind;

constexpr auto catalogMessageKindTexts =
    enumNames<MessageKind>({.what = "catalog message kind", .unknownAsJSON = true},
                           {
                               {MessageKind::catalogStatusRequest, "catalogStatusRequest"},
                               {MessageKind::catalogStatusResponse, "catalogStatusResponse"},
                               {MessageKind::catalogManifestRequest, "catalogManifestRequest"},
                               {MessageKind::catalogManifestResponse, "catalogManifestResponse"},
                               {MessageKind::catalogSnapshotRequest, "catalogSnapshotRequest"},
                               {MessageKind::catalogSnapshotOffer, "catalogSnapshotOffer"},
                               {MessageKind::catalogSnapshotAccept, "catalogSnapshotAccept"},
                               {MessageKind::catalogSnapshotReject, "catalogSnapshotReject"},
                               {MessageKind::catalogSnapshotCancel, "catalogSnapshotCancel"},
                               {MessageKind::catalogSnapshotBegin, "catalogSnapshotBegin"},
                               {MessageKind::catalogSnapshotChunk, "catalogSnapshotChunk"},
                               {MessageKind::catalogSnapshotEnd, "catalogSnapshotEnd"},
                               {MessageKind::catalogSyncProgress, "catalogSyncProgress"},
                               {MessageKind::catalogSyncComplete, "catalogSyncComplete"},
                               {MessageKind::catalogSyncError, "catalogSyncError"},
                           });

CatalogSyncEnvelope stampedCatalogEnvelope(MessageKind kind)
{
    CatalogSyncEnvelope envelope;
    envelope.kind = kind;
    envelope.sentAt = std::chrono::system_clock::now();
    return envelope;
}

template <typename Payload>
void putCatalogPayload(nlohmann::json& json, const char* key, const std::optional<Payload>& payload)
{
    if (payload) {
        json[key] = *payload;
    }
}

template <typename Payload>
void takeCatalogPayload(const nlohmann::json& json, const char* key, std::optional<Payload>& payload)
{
    if (const auto* value = JSONFields::optional(json, key)) {
        payload = value->get<Payload>();
    }
}

} // namespace

std::string_view toString(CatalogSyncMessageKind kind)
{
    return catalogMessageKindTexts.toString(kind);
}

std::optional<CatalogSyncMessageKind> catalogSyncMessageKindFromString(std::string_view text)
{
    return catalogMessageKindTexts.fromString(text);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::statusRequest()
{
    return stampedCatalogEnvelope(MessageKind::catalogStatusRequest);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::statusResponse(CatalogStatusPayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogStatusResponse);
    envelope.status = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestRequest()
{
    return stampedCatalogEnvelope(MessageKind::catalogManifestRequest);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestResponse(CatalogManifest manifest)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogManifestResponse);
    envelope.manifest = std::move(manifest);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotOffer(CatalogManifest manifest)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSnapshotOffer);
    envelope.manifest = std::move(manifest);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotCancel()
{
    return stampedCatalogEnvelope(MessageKind::catalogSnapshotCancel);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotBegin(CatalogSnapshotBeginPayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSnapshotBegin);
    envelope.snapshotBegin = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotEnd(CatalogSnapshotEndPayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSnapshotEnd);
    envelope.snapshotEnd = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::progress(CatalogSyncProgressPayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSyncProgress);
    envelope.progress = payload;
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::complete(CatalogSyncCompletePayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSyncComplete);
    envelope.complete = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::error(CatalogSyncErrorPayload payload)
{
    auto envelope = stampedCatalogEnvelope(MessageKind::catalogSyncError);
    envelope.error = std::move(payload);
    return envelope;
}

nlohmann::json encode(const CatalogSyncEnvelope& envelope)
{
    nlohmann::json json{
        {"protocolVersion", envelope.protocolVersion},
        {"kind", catalogMessageKindTexts.encode(envelope.kind)},
        {"sentAt", JSONCoding::encodeDate(envelope.sentAt)},
    };
    putCatalogPayload(json, "status", envelope.status);
    putCatalogPayload(json, "manifest", envelope.manifest);
    putCatalogPayload(json, "snapshotBegin", envelope.snapshotBegin);
    putCatalogPayload(json, "snapshotChunk", envelope.snapshotChunk);
    putCatalogPayload(json, "snapshotEnd", envelope.snapshotEnd);
    putCatalogPayload(json, "progress", envelope.progress);
    putCatalogPayload(json, "complete", envelope.complete);
    putCatalogPayload(json, "error", envelope.error);
    return json;
}

CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json)
{
    CatalogSyncEnvelope envelope;
    envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    envelope.kind = catalogMessageKindTexts.decode(JSONFields::required(json, "kind"));
    envelope.sentAt = JSONFields::requiredDate(json, "sentAt");
    takeCatalogPayload(json, "status", envelope.status);
    takeCatalogPayload(json, "manifest", envelope.manifest);
    takeCatalogPayload(json, "snapshotBegin", envelope.snapshotBegin);
    takeCatalogPayload(json, "snapshotChunk", envelope.snapshotChunk);
    takeCatalogPayload(json, "snapshotEnd", envelope.snapshotEnd);
    takeCatalogPayload(json, "progress", envelope.progress);
    takeCatalogPayload(json, "complete", envelope.complete);
    takeCatalogPayload(json, "error", envelope.error);
    return envelope;
}

} // namespace tessavane

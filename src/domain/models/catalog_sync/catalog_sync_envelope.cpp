#include "domain/models/catalog_sync/catalog_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using Kind = CatalogSyncMessageKind;

constexpr auto kindTexts = enumNames<Kind>({.what = "catalog message kind", .unknownAsJSON = true},
                                           {
                                               {Kind::catalogStatusRequest, "catalogStatusRequest"},
                                               {Kind::catalogStatusResponse, "catalogStatusResponse"},
                                               {Kind::catalogManifestRequest, "catalogManifestRequest"},
                                               {Kind::catalogManifestResponse, "catalogManifestResponse"},
                                               {Kind::catalogSnapshotRequest, "catalogSnapshotRequest"},
                                               {Kind::catalogSnapshotOffer, "catalogSnapshotOffer"},
                                               {Kind::catalogSnapshotAccept, "catalogSnapshotAccept"},
                                               {Kind::catalogSnapshotReject, "catalogSnapshotReject"},
                                               {Kind::catalogSnapshotCancel, "catalogSnapshotCancel"},
                                               {Kind::catalogSnapshotBegin, "catalogSnapshotBegin"},
                                               {Kind::catalogSnapshotChunk, "catalogSnapshotChunk"},
                                               {Kind::catalogSnapshotEnd, "catalogSnapshotEnd"},
                                               {Kind::catalogSyncProgress, "catalogSyncProgress"},
                                               {Kind::catalogSyncComplete, "catalogSyncComplete"},
                                               {Kind::catalogSyncError, "catalogSyncError"},
                                           });

CatalogSyncEnvelope stamped(Kind kind)
{
    CatalogSyncEnvelope envelope;
    envelope.kind = kind;
    envelope.sentAt = std::chrono::system_clock::now();
    return envelope;
}

template <typename Payload>
void putPayload(nlohmann::json& json, const char* key, const std::optional<Payload>& payload)
{
    if (payload) {
        json[key] = *payload;
    }
}

template <typename Payload>
void takePayload(const nlohmann::json& json, const char* key, std::optional<Payload>& payload)
{
    if (const auto* value = JSONFields::optional(json, key)) {
        payload = value->get<Payload>();
    }
}

} // namespace

std::string_view toString(CatalogSyncMessageKind kind)
{
    return kindTexts.toString(kind);
}

std::optional<CatalogSyncMessageKind> catalogSyncMessageKindFromString(std::string_view text)
{
    return kindTexts.fromString(text);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::statusRequest()
{
    return stamped(Kind::catalogStatusRequest);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::statusResponse(CatalogStatusPayload payload)
{
    auto envelope = stamped(Kind::catalogStatusResponse);
    envelope.status = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestRequest()
{
    return stamped(Kind::catalogManifestRequest);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestResponse(CatalogManifest manifest)
{
    auto envelope = stamped(Kind::catalogManifestResponse);
    envelope.manifest = std::move(manifest);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotOffer(CatalogManifest manifest)
{
    auto envelope = stamped(Kind::catalogSnapshotOffer);
    envelope.manifest = std::move(manifest);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotCancel()
{
    return stamped(Kind::catalogSnapshotCancel);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotBegin(CatalogSnapshotBeginPayload payload)
{
    auto envelope = stamped(Kind::catalogSnapshotBegin);
    envelope.snapshotBegin = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotEnd(CatalogSnapshotEndPayload payload)
{
    auto envelope = stamped(Kind::catalogSnapshotEnd);
    envelope.snapshotEnd = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::progress(CatalogSyncProgressPayload payload)
{
    auto envelope = stamped(Kind::catalogSyncProgress);
    envelope.progress = payload;
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::complete(CatalogSyncCompletePayload payload)
{
    auto envelope = stamped(Kind::catalogSyncComplete);
    envelope.complete = std::move(payload);
    return envelope;
}

CatalogSyncEnvelope CatalogSyncEnvelopes::error(CatalogSyncErrorPayload payload)
{
    auto envelope = stamped(Kind::catalogSyncError);
    envelope.error = std::move(payload);
    return envelope;
}

nlohmann::json encode(const CatalogSyncEnvelope& envelope)
{
    nlohmann::json json{
        {"protocolVersion", envelope.protocolVersion},
        {"kind", kindTexts.encode(envelope.kind)},
        {"sentAt", JSONCoding::encodeDate(envelope.sentAt)},
    };
    putPayload(json, "status", envelope.status);
    putPayload(json, "manifest", envelope.manifest);
    putPayload(json, "snapshotBegin", envelope.snapshotBegin);
    putPayload(json, "snapshotChunk", envelope.snapshotChunk);
    putPayload(json, "snapshotEnd", envelope.snapshotEnd);
    putPayload(json, "progress", envelope.progress);
    putPayload(json, "complete", envelope.complete);
    putPayload(json, "error", envelope.error);
    return json;
}

CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json)
{
    CatalogSyncEnvelope envelope;
    envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    envelope.kind = kindTexts.decode(JSONFields::required(json, "kind"));
    envelope.sentAt = JSONFields::requiredDate(json, "sentAt");
    takePayload(json, "status", envelope.status);
    takePayload(json, "manifest", envelope.manifest);
    takePayload(json, "snapshotBegin", envelope.snapshotBegin);
    takePayload(json, "snapshotChunk", envelope.snapshotChunk);
    takePayload(json, "snapshotEnd", envelope.snapshotEnd);
    takePayload(json, "progress", envelope.progress);
    takePayload(json, "complete", envelope.complete);
    takePayload(json, "error", envelope.error);
    return envelope;
}

} // namespace tessavane

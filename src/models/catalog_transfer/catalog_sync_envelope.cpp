#include "models/catalog_transfer/catalog_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/envelope_codec.h"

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

constexpr auto catalogEnvelopeCodec = envelopeCodec<CatalogSyncEnvelope>(
    catalogMessageKindTexts, {
                                 EnvelopeMembers::sentAt<CatalogSyncEnvelope>(),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::status>("status"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::manifest>("manifest"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::snapshotBegin>("snapshotBegin"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::snapshotChunk>("snapshotChunk"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::snapshotEnd>("snapshotEnd"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::progress>("progress"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::complete>("complete"),
                                 EnvelopeMembers::value<&CatalogSyncEnvelope::error>("error"),
                             });

} // namespace

std::string_view toString(CatalogSyncMessageKind kind)
{
    return catalogMessageKindTexts.toString(kind);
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
    return catalogEnvelopeCodec.encode(envelope);
}

CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json)
{
    return catalogEnvelopeCodec.decode(json);
}

} // namespace tessavane

/*
 * Builds the catalog control messages and turns them into JSON and back. Each factory starts from
 * an envelope stamped with its kind and the current time, and those with a payload place it in the
 * one matching optional member. Encoding and decoding both run through a single codec, which joins
 * the table of kind texts with the list of payload members, so the two directions cannot drift
 * apart. A new payload therefore needs a member in the envelope and an entry in the codec's list.
 */
#include "models/catalog_transfer/catalog_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/envelope_codec.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using MessageKind = CatalogSyncMessageKind;
using EnvelopeMembers::carrying;

// These texts are what travels between the peers, so changing one breaks the exchange with a peer
// that still uses the old text. The table names fifteen kinds while the factories below cover
// eleven: snapshot request, accept, reject and chunk have a text but no factory here.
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

// The protocol version comes from the member's default initializer, and the payloads start empty.
CatalogSyncEnvelope stampedCatalogEnvelope(MessageKind kind)
{
    CatalogSyncEnvelope envelope;
    envelope.kind = kind;
    // Wall-clock time, which can be set back, so a later message may bear an earlier sentAt. As
    // the envelope's comparison includes this member, two messages built from equal payloads at
    // different times are not equal.
    envelope.sentAt = std::chrono::system_clock::now();
    return envelope;
}

// Ties each JSON key to the envelope member it fills. The kind is handled through the text table
// passed first, so it has no entry in the list. A payload member left out of the list would have
// no key to travel under.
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

// Uses the same table as the codec, so a kind in a log reads as it does in the message.
std::string_view toString(CatalogSyncMessageKind kind)
{
    return catalogMessageKindTexts.toString(kind);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::statusRequest()
{
    return stampedCatalogEnvelope(MessageKind::catalogStatusRequest);
}

// The payload is taken by value and moved on, here and in the other factories: a caller that hands
// over a temporary or a moved object saves a copy.
CatalogSyncEnvelope CatalogSyncEnvelopes::statusResponse(CatalogStatusPayload payload)
{
    return carrying<&CatalogSyncEnvelope::status>(stampedCatalogEnvelope(MessageKind::catalogStatusResponse),
                                                  std::move(payload));
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestRequest()
{
    return stampedCatalogEnvelope(MessageKind::catalogManifestRequest);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::manifestResponse(CatalogManifest manifest)
{
    return carrying<&CatalogSyncEnvelope::manifest>(stampedCatalogEnvelope(MessageKind::catalogManifestResponse),
                                                    std::move(manifest));
}

// Fills the same member as manifestResponse. A receiver has to look at the kind, not at which
// payload is present, to tell an offer from an answer.
CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotOffer(CatalogManifest manifest)
{
    return carrying<&CatalogSyncEnvelope::manifest>(stampedCatalogEnvelope(MessageKind::catalogSnapshotOffer),
                                                    std::move(manifest));
}

// Carries no payload, so the message itself does not say which transfer is meant.
CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotCancel()
{
    return stampedCatalogEnvelope(MessageKind::catalogSnapshotCancel);
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotBegin(CatalogSnapshotBeginPayload payload)
{
    return carrying<&CatalogSyncEnvelope::snapshotBegin>(stampedCatalogEnvelope(MessageKind::catalogSnapshotBegin),
                                                         std::move(payload));
}

CatalogSyncEnvelope CatalogSyncEnvelopes::snapshotEnd(CatalogSnapshotEndPayload payload)
{
    return carrying<&CatalogSyncEnvelope::snapshotEnd>(stampedCatalogEnvelope(MessageKind::catalogSnapshotEnd),
                                                       std::move(payload));
}

CatalogSyncEnvelope CatalogSyncEnvelopes::progress(CatalogSyncProgressPayload payload)
{
    return carrying<&CatalogSyncEnvelope::progress>(stampedCatalogEnvelope(MessageKind::catalogSyncProgress),
                                                    std::move(payload));
}

CatalogSyncEnvelope CatalogSyncEnvelopes::complete(CatalogSyncCompletePayload payload)
{
    return carrying<&CatalogSyncEnvelope::complete>(stampedCatalogEnvelope(MessageKind::catalogSyncComplete),
                                                    std::move(payload));
}

// Reports a failure to the peer as an ordinary message; nothing is thrown here.
CatalogSyncEnvelope CatalogSyncEnvelopes::error(CatalogSyncErrorPayload payload)
{
    return carrying<&CatalogSyncEnvelope::error>(stampedCatalogEnvelope(MessageKind::catalogSyncError),
                                                 std::move(payload));
}

nlohmann::json encode(const CatalogSyncEnvelope& envelope)
{
    return catalogEnvelopeCodec.encode(envelope);
}

// The kind and the payloads are not checked against each other, so a caller should test the
// optional member before reading it, even when the kind calls for that payload.
CatalogSyncEnvelope decodeCatalogSyncEnvelope(const nlohmann::json& json)
{
    return catalogEnvelopeCodec.decode(json);
}

} // namespace tessavane

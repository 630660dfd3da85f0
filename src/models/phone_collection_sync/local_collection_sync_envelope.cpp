/*
 * Builds the collection's control messages and turns them into JSON and back. Each factory starts
 * from stamped(), which sets the kind and the time, and adds at most the payload and query ID for
 * that kind. Both directions go through one codec, made from the table of kind names and the list
 * of members, so the keys written are the keys read.
 */
#include "models/phone_collection_sync/local_collection_sync_envelope.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/envelope_codec.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using Kind = LocalCollectionSyncMessageKind;
using Envelope = LocalCollectionSyncEnvelope;
using EnvelopeMembers::carrying;

// These names are the wire text as well as what toString returns, so changing one changes what a
// peer has to understand. A new kind needs its row here.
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

// The base of every factory: the protocol version keeps its default and all payloads are absent.
Envelope stamped(Kind kind)
{
    Envelope envelope;
    envelope.kind = kind;
    // Whole milliseconds, as the wire carries them, so a message equals its own decoding.
    envelope.sentAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return envelope;
}

// Writes the ID as its text, since a UUID needs its own JSON form; decodedQueryID is its inverse,
// and the codec below takes the two as a pair.
nlohmann::json encodedQueryID(const UUID& queryID)
{
    return queryID.uuidString();
}

UUID decodedQueryID(const nlohmann::json& json)
{
    return JSONFields::uuid(json, "manifestQueryID");
}

// Wraps the member call in a free function, so that it can be named as a template argument beside
// the static fromJSON.
nlohmann::json encodedProgress(const LocalCollectionProgressPayload& progress)
{
    return progress.toJSON();
}

// Ties each field to its key. A field added to the envelope without an entry here would be neither
// written nor read. The kind has no entry because the codec takes its name table as a separate
// argument. The progress member can be encoded and decoded, though none of the factories below
// fills it.
constexpr auto collectionEnvelopeCodec = envelopeCodec<Envelope>(
    messageKindNames,
    {
        EnvelopeMembers::sentAt<Envelope>(),
        EnvelopeMembers::value<&Envelope::status>("status"),
        EnvelopeMembers::value<&Envelope::manifest>("manifest"),
        EnvelopeMembers::value<&Envelope::changesRequest>("changesRequest"),
        EnvelopeMembers::value<&Envelope::batchBegin>("batchBegin"),
        EnvelopeMembers::value<&Envelope::imageBegin>("imageBegin"),
        EnvelopeMembers::value<&Envelope::imagesNeeded>("imagesNeeded"),
        EnvelopeMembers::coded<&Envelope::progress, encodedProgress, LocalCollectionProgressPayload::fromJSON>(
            "progress"),
        EnvelopeMembers::value<&Envelope::complete>("complete"),
        EnvelopeMembers::value<&Envelope::error>("error"),
        EnvelopeMembers::coded<&Envelope::manifestQueryID, encodedQueryID, decodedQueryID>("manifestQueryID"),
    });

} // namespace

// Gives the same text the message carries as its kind, so a logged kind can be matched with the
// wire.
std::string_view toString(LocalCollectionSyncMessageKind kind)
{
    return messageKindNames.toString(kind);
}

// The kind alone is the whole request; no payload or query ID goes with it.
Envelope Envelope::statusRequest()
{
    return stamped(Kind::collectionStatusRequest);
}

Envelope Envelope::statusResponse(LocalCollectionStatusPayload payload)
{
    return carrying<&Envelope::status>(stamped(Kind::collectionStatusResponse), std::move(payload));
}

// Without an ID the member stays absent and its key is not written.
Envelope Envelope::manifestRequest(const std::optional<UUID>& queryID)
{
    auto envelope = stamped(Kind::collectionManifestRequest);
    envelope.manifestQueryID = queryID;
    return envelope;
}

// To let the requester match the answer, `queryID` has to be the one its request carried; nothing
// here remembers it. The two optional members are set directly, since this message carries both a
// payload and an ID.
Envelope Envelope::manifestResponse(LocalCollectionManifest manifest, const std::optional<UUID>& queryID)
{
    auto envelope = stamped(Kind::collectionManifestResponse);
    envelope.manifest = std::move(manifest);
    envelope.manifestQueryID = queryID;
    return envelope;
}

Envelope Envelope::syncRequest(LocalCollectionChangesRequest request)
{
    return carrying<&Envelope::changesRequest>(stamped(Kind::collectionSyncRequest), std::move(request));
}

// Fills the same member as batchEndMessage, so a receiver must tell begin from end by the kind,
// not by which payload is present.
Envelope Envelope::batchBeginMessage(LocalCollectionBatchBeginPayload payload)
{
    return carrying<&Envelope::batchBegin>(stamped(Kind::collectionBatchBegin), std::move(payload));
}

// Takes the begin's payload type again, which lets the end repeat what the begin announced.
// Whether the two agree is not checked here.
Envelope Envelope::batchEndMessage(LocalCollectionBatchBeginPayload payload)
{
    return carrying<&Envelope::batchBegin>(stamped(Kind::collectionBatchEnd), std::move(payload));
}

// Shares its member with imageEndMessage, as the batch messages share theirs; again the kind tells
// the two apart.
Envelope Envelope::imageBeginMessage(LocalCollectionImageBeginPayload payload)
{
    return carrying<&Envelope::imageBegin>(stamped(Kind::collectionImageBegin), std::move(payload));
}

Envelope Envelope::imageEndMessage(LocalCollectionImageBeginPayload payload)
{
    return carrying<&Envelope::imageBegin>(stamped(Kind::collectionImageEnd), std::move(payload));
}

// Wraps the plain list in its payload. An empty list still makes a payload that is present, so "no
// images needed" differs from a message whose payload is absent.
Envelope Envelope::imagesNeededMessage(std::vector<std::string> hashes)
{
    return carrying<&Envelope::imagesNeeded>(stamped(Kind::collectionImagesNeeded), {.hashes = std::move(hashes)});
}

Envelope Envelope::completeMessage(LocalCollectionCompletePayload payload)
{
    return carrying<&Envelope::complete>(stamped(Kind::collectionComplete), std::move(payload));
}

// Carries a failure as a message of its own, with its details in the payload; cancel() below has a
// separate kind and carries none.
Envelope Envelope::errorMessage(LocalCollectionErrorPayload payload)
{
    return carrying<&Envelope::error>(stamped(Kind::collectionError), std::move(payload));
}

Envelope Envelope::cancel()
{
    return stamped(Kind::collectionCancel);
}

// The kind and the filled members are not compared: an envelope put together by hand is written as
// it stands.
nlohmann::json encode(const LocalCollectionSyncEnvelope& envelope)
{
    return collectionEnvelopeCodec.encode(envelope);
}

LocalCollectionSyncEnvelope decodeLocalCollectionSyncEnvelope(const nlohmann::json& json)
{
    // Arrays, strings and null are refused before the codec looks for members, so the caller gets
    // a DecodingError with a clear reason. A decoded envelope may still lack its payload or speak
    // another protocol version; the caller has to look at both before using it.
    if (!json.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    return collectionEnvelopeCodec.decode(json);
}

} // namespace tessavane

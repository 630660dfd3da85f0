/*
 * Sorts received messages by their first four bytes and builds the frames that carry them.
 * Decoding checks the magic, then the size, and copies the bytes out after both have passed; a
 * failure throws instead of returning a partial payload. A preview takes two layers: the codec
 * joins frame id and JPEG into a body, `peerLinkFrame` puts the magic before it, and the receiver
 * undoes these in reverse.
 */
#include "models/peer_link/peer_link_wire.h"

#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"

#include <algorithm>

namespace tessavane {
namespace {

bool startsWith(std::span<const std::uint8_t> message, const std::array<std::uint8_t, 4>& magic)
{
    // The size test must come first, because `std::equal` reads four bytes from the message
    // without checking its end.
    return message.size() >= magic.size() && std::equal(magic.begin(), magic.end(), message.begin());
}

PeerLinkWirePayload bodyWithin(PeerLinkWirePayload::Kind kind, std::span<const std::uint8_t> message, std::size_t limit)
{
    // Needs at least four bytes, which the callers' magic match guarantees. A message of the magic
    // alone yields an empty body and passes. With the JSON limit of 65,536, a message of 65,540
    // bytes is accepted and one of 65,541 is refused.
    const auto body = message.subspan(4);
    if (body.size() > limit) {
        throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
    }
    return {kind, PeerLinkBytes(body.begin(), body.end())};
}

} // namespace

PeerLinkWirePayload PeerLinkWirePayload::decode(std::span<const std::uint8_t> message)
{
    using namespace PeerLinkProtocol;
    if (message.size() < 4) {
        throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
    }
    if (startsWith(message, jsonMagic)) {
        return bodyWithin(Kind::cameraJSON, message, jsonBodyLimit);
    }
    if (startsWith(message, previewMagic)) {
        return bodyWithin(Kind::previewBody, message, previewBodyLimit);
    }
    if (startsWith(message, CatalogSyncProtocol::jsonMagic)) {
        return bodyWithin(Kind::catalogJSON, message, jsonBodyLimit);
    }
    if (startsWith(message, LocalCollectionSyncProtocol::jsonMagic)) {
        return bodyWithin(Kind::collectionJSON, message, jsonBodyLimit);
    }
    if (startsWith(message, CatalogSyncProtocol::chunkMagic)) {
        if (message.size() > chunkFrameLimit) {
            throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
        }
        return {Kind::catalogChunkFrame, PeerLinkBytes(message.begin(), message.end())};
    }
    throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
}

PeerLinkWirePayload PeerLinkWirePayload::decode(PeerLinkBytes&& message)
{
    if (!startsWith(message, CatalogSyncProtocol::chunkMagic)) {
        // The explicit span selects the copying overload, which also rejects messages too short to
        // hold a magic.
        return decode(std::span<const std::uint8_t>(message));
    }
    if (message.size() > PeerLinkProtocol::chunkFrameLimit) {
        throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
    }
    // Moved only after the size check, so a throw leaves the caller's buffer untouched.
    return {Kind::catalogChunkFrame, std::move(message)};
}

// No length is written and no limit checked: the receiver takes the message's end as the body's
// end and refuses an oversized body itself.
PeerLinkBytes peerLinkFrame(const std::array<std::uint8_t, 4>& magic, std::span<const std::uint8_t> body)
{
    PeerLinkBytes frame;
    frame.reserve(magic.size() + body.size());
    frame.insert(frame.end(), magic.begin(), magic.end());
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

PeerLinkBytes RemotePreviewFrameCodec::encode(std::uint64_t id, std::span<const std::uint8_t> jpeg)
{
    // The eight id bytes count towards the preview body limit, leaving 204,792 bytes for the JPEG.
    PeerLinkBytes body;
    body.reserve(8 + jpeg.size());
    for (int shift = 56; shift >= 0; shift -= 8) {
        // The cast keeps the low eight bits of each shift, highest byte first: id 258 gives six
        // zero bytes, then 1 and 2.
        body.push_back(static_cast<std::uint8_t>(id >> shift));
    }
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    return body;
}

std::optional<RemotePreviewFrame> RemotePreviewFrameCodec::decode(std::span<const std::uint8_t> body)
{
    if (body.size() <= 8) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    for (std::size_t index = 0; index < 8; ++index) {
        id = (id << 8) | body[index];
    }
    // `encode` writes an id of 0 without complaint, but such a frame is dropped here, so senders
    // must number from 1.
    if (id == 0) {
        return std::nullopt;
    }
    return RemotePreviewFrame{id, PeerLinkBytes(body.begin() + 8, body.end())};
}

} // namespace tessavane

/*
 * Writes and reads the outer frames of the phone link, a 5-byte header followed by the body. The
 * reader is a small state machine: while m_body is empty the next bytes belong to a header,
 * otherwise to the body, and the two fill counts let a frame arrive split at any byte. Body bytes
 * come in through feed, or straight into bodyRoom followed by bodyFilled; both ways finish in
 * bodyFilled, which hands the frame out and makes the reader ready for the next header.
 */
#include "models/peer_link/peer_link_frame.h"

#include "models/peer_link/peer_link_wire.h"

#include <algorithm>

namespace tessavane {
namespace PeerLinkFraming {

// Takes the raw byte because it comes from the peer unchecked. The enum has a fixed underlying
// type, so casting any byte is defined, and one without a case, such as 0 or 5, falls through to
// none.
std::optional<std::size_t> bodyLimit(std::uint8_t channel)
{
    switch (static_cast<PeerLinkChannel>(channel)) {
    case PeerLinkChannel::control:
    case PeerLinkChannel::resource:
        return 1024;
    case PeerLinkChannel::message:
        // The largest wire frame, a whole catalog chunk.
        return PeerLinkProtocol::chunkFrameLimit;
    case PeerLinkChannel::chunk:
        // 12 + 262,144 = 262,156 bytes.
        return chunkHeaderSize + chunkDataLimit;
    }
    return std::nullopt;
}

std::size_t bodyMinimum(PeerLinkChannel channel)
{
    switch (channel) {
    case PeerLinkChannel::control:
    case PeerLinkChannel::resource:
        // "{}"
        return 2;
    case PeerLinkChannel::message:
        // A magic.
        return 4;
    case PeerLinkChannel::chunk:
        // At least 13 bytes, so every accepted chunk brings one data byte or more.
        return chunkHeaderSize + 1;
    }
    return 1;
}

// The body is not measured here, so the caller keeps it within bodyLimit, or the reader at the
// other end refuses it. A control body "{}" becomes the 7 bytes 00 00 00 02 01 7B 7D.
PeerLinkBytes frame(PeerLinkChannel channel, std::span<const std::uint8_t> body)
{
    PeerLinkBytes out;
    out.reserve(headerSize + body.size());
    appendHeader(out, channel, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

PeerLinkBytes frame(PeerLinkChannel channel, std::string_view body)
{
    return frame(channel, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// Each step shifts what was read so far up by one byte and puts the next below it: 00 00 01 02
// gives resource 258. The data starts at index 12 and is not looked at.
std::optional<ChunkHeader> chunkHeader(std::span<const std::uint8_t> body)
{
    if (body.size() < chunkHeaderSize) {
        return std::nullopt;
    }
    ChunkHeader header;
    for (std::size_t index = 0; index < 4; ++index) {
        header.resource = (header.resource << 8) | body[index];
    }
    for (std::size_t index = 4; index < chunkHeaderSize; ++index) {
        header.offset = (header.offset << 8) | body[index];
    }
    return header;
}

} // namespace PeerLinkFraming

// Stops after one frame even when bytes are left, so the caller passes the rest, from consumed on,
// in another call.
PeerLinkFrameReader::Step PeerLinkFrameReader::feed(std::span<const std::uint8_t> bytes)
{
    Step step;
    // A refusal is reported only by the call that met it. Later calls return consumed 0 and
    // nothing else, so a loop that runs until all bytes are taken has to end at the refusal.
    if (m_refused) {
        return step;
    }
    while (step.consumed < bytes.size()) {
        if (!m_body) {
            // With 3 header bytes held and 10 given, this takes 2 and leaves 8 for the body.
            const auto take = std::min(PeerLinkFraming::headerSize - m_headerFill, bytes.size() - step.consumed);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(step.consumed), take, m_header + m_headerFill);
            m_headerFill += take;
            step.consumed += take;
            if (m_headerFill < PeerLinkFraming::headerSize) {
                return step;
            }
            // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more
            // would reach the sign bit.
            const std::size_t length = (std::size_t{m_header[0]} << 24) | (std::size_t{m_header[1]} << 16) |
                                       (std::size_t{m_header[2]} << 8) | std::size_t{m_header[3]};
            // The channel is settled before the length, because both length checks depend on it.
            const auto limit = PeerLinkFraming::bodyLimit(m_header[4]);
            if (!limit) {
                m_refused = true;
                step.refusal = Refusal::unknownChannel;
                return step;
            }
            m_channel = static_cast<PeerLinkChannel>(m_header[4]);
            if (length > *limit) {
                m_refused = true;
                step.refusal = Refusal::overLimit;
                return step;
            }
            // Every minimum is above 0, so a body is never empty. An empty one would need no
            // further byte, and the loop could end without handing its frame on.
            if (length < PeerLinkFraming::bodyMinimum(m_channel)) {
                m_refused = true;
                step.refusal = Refusal::bodyTooShort;
                return step;
            }
            startBody(length);
        }
        const auto take = std::min(m_body->size() - m_bodyFill, bytes.size() - step.consumed);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(step.consumed), take,
                    m_body->begin() + static_cast<std::ptrdiff_t>(m_bodyFill));
        step.consumed += take;
        if ((step.frame = bodyFilled(take))) {
            return step;
        }
    }
    return step;
}

// Small bodies get a new buffer and leave the spare for a large one.
void PeerLinkFrameReader::startBody(std::size_t length)
{
    if (length >= reuseMinimum && m_spare.capacity() >= length) {
        // Only what the spare's size lacks is zeroed; every byte is written before the frame is handed on.
        m_body.emplace(std::move(m_spare));
        m_spare = PeerLinkBytes();
        m_body->resize(length);
    } else {
        m_body.emplace(length);
    }
    m_bodyFill = 0;
}

// A body that is not kept is not moved from and stays with the caller. One of equal capacity does
// not replace the spare.
void PeerLinkFrameReader::recycle(PeerLinkBytes&& spent)
{
    if (spent.capacity() >= reuseMinimum && spent.capacity() > m_spare.capacity()) {
        m_spare = std::move(spent);
    }
}

// The span points into m_body, so it must not be used once bodyFilled has returned the frame. The
// bytes after that are a header and go through feed.
std::span<std::uint8_t> PeerLinkFrameReader::bodyRoom()
{
    if (!m_body) {
        return {};
    }
    return std::span(*m_body).subspan(m_bodyFill);
}

std::optional<PeerLinkFrame> PeerLinkFrameReader::bodyFilled(std::size_t count)
{
    if (!m_body) {
        return std::nullopt;
    }
    // The count is capped at the room left: with 90 of 100 bytes filled, a count of 20 ends at
    // 100.
    m_bodyFill += std::min(count, m_body->size() - m_bodyFill);
    if (m_bodyFill < m_body->size()) {
        return std::nullopt;
    }
    PeerLinkFrame frame{m_channel, std::move(*m_body)};
    // A moved-from body still counts as present in the optional, so without the reset the next
    // header would be taken for body bytes.
    m_body.reset();
    m_headerFill = 0;
    return frame;
}

// The body counts in full as soon as its header is read: a 1,000-byte body gives 1,005 before any
// of it arrives.
std::size_t PeerLinkFrameReader::heldBytes() const
{
    return m_headerFill + (m_body ? m_body->size() : 0);
}

std::string_view PeerLinkFrameReader::reason(Refusal refusal)
{
    switch (refusal) {
    case Refusal::bodyTooShort:
        return "body_too_short";
    case Refusal::overLimit:
        return "over_limit";
    case Refusal::unknownChannel:
        return "unknown_channel";
    }
    return "refused";
}

} // namespace tessavane

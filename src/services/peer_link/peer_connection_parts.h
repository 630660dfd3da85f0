#pragma once

#include "foundation/checksum/trailing_file_sha256.h"
#include "services/peer_link/peer_connection.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tessavane {

// A resource arriving: where its bytes go and how far it has come. One whose name or size was refused is
// discarded: its chunks are still checked, never stored.
struct PeerConnection::Incoming {
    std::uint32_t resource = 0;
    std::string name;
    std::optional<PeerResourceIdentity> identity;
    std::int64_t size = 0;
    std::int64_t received = 0;
    bool discarded = false;
    // Storing failed on our side; the sender learns it at the end.
    bool failed = false;
    PeerFileDescriptor file;
    std::filesystem::path partialPath;
    // A collection file's SHA-256, taken from the chunks as they are stored: a small file's by the connection itself,
    // its last chunk once the receipt is out; a bigger one's by the connection's checksum worker.
    std::shared_ptr<Checksum::SHA256Stream> checksum;
    bool checksumOnWorker = false;
    PeerLinkBytes lastChunk;
    // A catalog snapshot's SHA-256, read back on its own thread just behind the bytes as they are stored, so the
    // receiver need not read the whole file again.
    std::shared_ptr<Checksum::TrailingFileSHA256> catalogChecksum;
    std::chrono::steady_clock::time_point lastProgress{};
};

// A resource being sent: its file, how far the chunks have gone, whether its end went out.
struct PeerConnection::Outgoing {
    std::uint32_t resource = 0;
    std::shared_ptr<PeerOutgoingSend> send;
    PeerFileDescriptor file;
    std::int64_t offset = 0;
    bool opened = false;
    bool ended = false;
    std::chrono::steady_clock::time_point lastProgress{};
};

namespace PeerConnectionText {
// A peer-given text made safe for one log line: control characters replaced, at most 96 bytes.
std::string printable(std::string_view text);
} // namespace PeerConnectionText

} // namespace tessavane

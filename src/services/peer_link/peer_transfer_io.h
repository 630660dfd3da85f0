#pragma once

#include "models/peer_link/peer_link_frame.h"
#include "services/peer_link/peer_link_transport.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessavane::PeerTransferIO {

// The bytes as text, without copying them.
std::string_view textOf(const PeerLinkBytes& bytes);
// The bytes a chunk frame carries after its header.
std::string_view chunkData(const PeerLinkBytes& body);
// Writes all of them, resuming after interruptions; false when the file takes no more.
bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size);
// Reads exactly `size` bytes at `offset`; false when the file holds fewer.
bool readAt(int descriptor, std::uint8_t* data, std::size_t size, std::int64_t offset);
std::optional<PeerLinkBytes> readWhole(const std::filesystem::path& path, std::int64_t size);
std::exception_ptr transferFailed();

template <typename Event> Event progressEvent(const UUID& transferID, std::int64_t transferred, std::int64_t total)
{
    Event event;
    event.transferID = transferID;
    event.bytesTransferred = transferred;
    event.bytesTotal = total;
    event.fraction = total >= 1 ? std::min(1.0, static_cast<double>(transferred) / static_cast<double>(total)) : 0.0;
    return event;
}

} // namespace tessavane::PeerTransferIO

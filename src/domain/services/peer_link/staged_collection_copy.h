#pragma once

#include "domain/services/peer_link/peer_sockets.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessavane {

// The copy of a collection file made for sending, kept open: the link reads its bytes through a descriptor of its
// own, so the copy's name can go as soon as its checksum is taken, off the executor, rather than when the send ends.
class StagedCollectionCopy {
public:
    // Copies `source` to `staged` in the kernel, replacing a file of that name; throws
    // std::filesystem::filesystem_error, leaving no copy behind.
    static StagedCollectionCopy make(const std::filesystem::path& source, const std::filesystem::path& staged);

    std::int64_t size() const { return m_size; }
    // Another descriptor of the copy, for the connection that sends it.
    PeerFileDescriptor duplicate() const;
    // The copy's SHA-256 as 64 lowercase hexadecimal digits; throws std::filesystem::filesystem_error when it cannot
    // be read.
    std::string sha256() const;
    // The copy's name goes; its bytes stay readable through the descriptors open on it.
    void removeName() const;

private:
    StagedCollectionCopy(std::filesystem::path staged, PeerFileDescriptor file, std::int64_t size);

    std::filesystem::path m_staged;
    PeerFileDescriptor m_file;
    std::int64_t m_size = 0;
};

} // namespace tessavane

#pragma once

#include "services/peer_link/peer_sockets.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace tessavane {

// The copy of a collection file made for sending, kept open: the link reads its bytes through a descriptor of its
// own, so the copy's name can go once the send is handed off, rather than when the send ends. Its checksum is taken
// from the bytes as they are copied, so they are read once.
class StagedCollectionCopy {
public:
    // Copies the bytes `source` holds when opened to `staged` through one buffer, replacing a file of that name;
    // throws std::filesystem::filesystem_error, leaving no copy behind.
    static StagedCollectionCopy make(const std::filesystem::path& source, const std::filesystem::path& staged);

    std::int64_t size() const { return m_size; }
    // The copy's SHA-256 as 64 lowercase hexadecimal digits.
    const std::string& sha256() const { return m_sha256; }
    // The copy's descriptor, for the connection that sends it; the copy keeps none.
    PeerFileDescriptor takeFile() { return std::move(m_file); }
    // The copy's name goes; its bytes stay readable through the descriptors open on it.
    void removeName() const;

private:
    StagedCollectionCopy(std::filesystem::path staged, PeerFileDescriptor file);
    // Creates `staged` afresh, its folder included, replacing whatever had the name.
    static PeerFileDescriptor createStaged(const std::filesystem::path& staged);
    // Hashes every part as it is copied.
    void copyFrom(int input, std::int64_t expected);

    std::filesystem::path m_staged;
    PeerFileDescriptor m_file;
    std::int64_t m_size = 0;
    std::string m_sha256;
};

} // namespace tessavane

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessavane {

class PreferenceStore;

// Where the phone link listens and announces. The desktop listens for announcements on `browsePort` and probes
// phones at `advertisePort`; a phone answers probes there, announces itself to `browsePort` and takes connections on
// `listenPort` (0: any free one). Every socket is bound to `bindAddress`, so a link bound to 127.0.0.1 cannot
// send a datagram anywhere but this computer.
struct PeerLinkConfiguration {
    std::string bindAddress = "0.0.0.0";
    std::string targetAddress = "255.255.255.255";
    std::uint16_t browsePort = 47811;
    std::uint16_t advertisePort = 47812;
    std::uint16_t listenPort = 0;
    // A phone announces itself this often; one silent for three announcements is lost.
    std::chrono::milliseconds announceInterval{2000};

    // The settings under "tessavane.remoteCamera." (bindAddress, targetAddress, browsePort, advertisePort), each
    // falling back to its default when absent or out of range.
    static PeerLinkConfiguration fromDefaults(const PreferenceStore& defaults);
};

// The link's folders under the storage root's "tmp": partial received files, kept catalog and collection files,
// outgoing photos and staged collection files.
struct PeerLinkFolders {
    std::filesystem::path partial;
    std::filesystem::path catalogIncoming;
    std::filesystem::path collectionIncoming;
    std::filesystem::path photoOutgoing;
    std::filesystem::path collectionOutgoing;

    static PeerLinkFolders under(const std::filesystem::path& temporaryFolder);
    // The storage root's "tmp", emptied: what a previous run left there is never used again.
    static std::filesystem::path prepareTemporaryFolder(const std::filesystem::path& storageRoot);
};

} // namespace tessavane

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Process-wide records of what happens on the phone link, callable from any thread. Milestones and first-frame
// marks are written to the log; discovery events with a detail, preview and capture stages and notes are kept in
// bounded boxes (the newest entries) and only formed as lines.

namespace PeerLinkTrace {
// Writes "[PeerLink] <name>"; "peerConnected" and "transportConnected" start the first-frame clock once.
void event(std::string_view name);
// Marks a key once: writes it with its milliseconds since the connection ("firstFrameSent +850ms") or alone when
// no connection was reported; "previewRendered" also writes the first-frame summary.
void once(std::string_view key);
// Forgets the seven first-frame marks and the connection instant.
void resetFirstFrame();
} // namespace PeerLinkTrace

namespace RemoteDiscoveryTrace {
// The line "[RemoteDiscovery] <name>" (written) or "[RemoteDiscovery] <name> <detail>" (kept).
void event(std::string_view name, std::string_view detail);
} // namespace RemoteDiscoveryTrace

namespace PeerLinkPreviewTrace {
// Records the stage for the frame; an empty detail is kept as "yes".
void stage(std::string_view name, std::uint64_t frameID, std::string_view detail);
void note(std::string_view text);
} // namespace PeerLinkPreviewTrace

namespace PeerLinkCaptureTrace {
void stage(std::string_view name, std::string_view captureLabel, std::string_view detail);
} // namespace PeerLinkCaptureTrace

} // namespace tessavane

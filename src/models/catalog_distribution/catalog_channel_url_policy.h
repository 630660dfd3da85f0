#pragma once

#include <string_view>

namespace tessavane::CatalogChannelURLPolicy {

// Which URLs the catalog channel road fetches. https always; plain http only for a loopback host (tests, local
// mirrors); a file URL only as the channel itself or, for what a channel names, when the channel is a file URL.

// The channel document itself: https, http on a loopback host, or a file URL.
bool allowsChannel(std::string_view channelURL);
// A package or hash list named by (or derived from) the channel at `channelURL`.
bool allowsChannelResource(std::string_view resourceURL, std::string_view channelURL);

} // namespace tessavane::CatalogChannelURLPolicy

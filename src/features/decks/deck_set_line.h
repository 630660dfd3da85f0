#pragma once

#include <optional>
#include <string>

namespace tessavane {

// "Set · #Number" from a set name and a collector number, each trimmed; "#" is put before a number that lacks it.
// Either part alone when the other is blank; none when both are.
std::optional<std::string> deckSetLine(const std::optional<std::string>& setName,
                                       const std::optional<std::string>& collectorNumber);

} // namespace tessavane

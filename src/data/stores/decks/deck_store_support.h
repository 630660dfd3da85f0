#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane::DeckStoreSupport {

// A stored JSON array of texts; none for a missing text or anything else.
std::optional<std::vector<std::string>> decodedTexts(const std::optional<std::string>& text);
// The stored or received time; now when it is missing, empty or unreadable.
Timestamp dateOrNow(const std::optional<std::string>& text);
// Compact JSON array of the texts.
std::string encodedTexts(const std::vector<std::string>& texts);

} // namespace tessavane::DeckStoreSupport

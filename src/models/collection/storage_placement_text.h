#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane::StoragePlacementText {

// Where in its location a copy sits: "Page 3 · Slot 7", "Page 3" or "Slot 7"; none when it names neither.
std::optional<std::string> text(const std::optional<std::int64_t>& page, const std::optional<std::int64_t>& slot);

} // namespace tessavane::StoragePlacementText

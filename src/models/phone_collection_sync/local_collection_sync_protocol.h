#pragma once

#include "foundation/ids/uuid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane::LocalCollectionSyncProtocol {

// Opens every collection JSON frame.
inline constexpr std::array<std::uint8_t, 4> jsonMagic{'Q', 'V', 'C', 'L'};

// The transfer id of a record batch "qvd-colrec-<UUID>.json", from the name's last path component.
std::optional<UUID> recordTransferID(std::string_view resourceName);
// The transfer id of an image "qvd-colimg-<UUID>.bin", from the name's last path component.
std::optional<UUID> imageTransferID(std::string_view resourceName);

} // namespace tessavane::LocalCollectionSyncProtocol

#pragma once

#include "foundation/ids/uuid.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::DesktopInstallKeychain {

inline constexpr const char* service = "app.tessavane.Tessavane.desktop-install";

// The secret stored for `account`; none when there is none, it is not UTF-8, or no Secret Service answers.
std::optional<std::string> read(std::string_view account);
// The stored secret for the identifier, or a new one (32 random bytes as unpadded base64url, 43 characters) that is
// stored only when no item exists; an existing item is never replaced. None when nothing can be stored or read.
std::optional<std::string> loadOrCreate(const UUID& installationID);

} // namespace tessavane::DesktopInstallKeychain

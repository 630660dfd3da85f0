#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// Which scan images are kept after recognition. Stored as the case name.
enum class ScanImageRetention {
    always,
    confirmedOnly,
    unidentifiedOnly,
    never,
};

std::string_view toString(ScanImageRetention value);
// Case-sensitive; unknown text gives none.
std::optional<ScanImageRetention> scanImageRetentionFromString(std::string_view text);
// Every case, in declaration order.
const std::array<ScanImageRetention, 4>& allScanImageRetentions();

} // namespace tessavane

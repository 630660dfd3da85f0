#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// State of the background catalog price build; stored as the case name.
enum class CatalogPriceBuildStatus {
    idle,
    running,
    paused,
    completed,
    stopped,
};

std::string_view toString(CatalogPriceBuildStatus status);
std::optional<CatalogPriceBuildStatus> catalogPriceBuildStatusFromString(std::string_view text);

} // namespace tessavane

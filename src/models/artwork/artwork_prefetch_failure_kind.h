#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Why the last artwork prefetch of a card failed; stored as the case name.
enum class ArtworkPrefetchFailureKind {
    downloadFailed,
    invalidImage,
    registrationFailed,
    featureGenerationFailed,
    // The artwork host answered that the picture does not exist.
    confirmedUnavailable,
};

std::string_view toString(ArtworkPrefetchFailureKind kind);
std::optional<ArtworkPrefetchFailureKind> artworkPrefetchFailureKindFromString(std::string_view text);

} // namespace tessavane

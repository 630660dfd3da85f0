/*
 * Converts prefetch failure kinds to text and back by searching one small table in both
 * directions.
 */
#include "domain/models/artwork/artwork_prefetch_failure_kind.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<ArtworkPrefetchFailureKind, std::string_view>, 5> kindTexts{{
    {ArtworkPrefetchFailureKind::downloadFailed, "downloadFailed"},
    {ArtworkPrefetchFailureKind::invalidImage, "invalidImage"},
    {ArtworkPrefetchFailureKind::registrationFailed, "registrationFailed"},
    {ArtworkPrefetchFailureKind::featureGenerationFailed, "featureGenerationFailed"},
    {ArtworkPrefetchFailureKind::confirmedUnavailable, "confirmedUnavailable"},
}};

} // namespace

// A kind without a row is reported as "downloadFailed", so a forgotten row would go unnoticed here
// and read back as a different kind.
std::string_view toString(ArtworkPrefetchFailureKind kind)
{
    for (const auto& [candidate, text] : kindTexts) {
        if (candidate == kind) {
            return text;
        }
    }
    return "downloadFailed";
}

// Matching is exact and case-sensitive. Unknown text gives no value, with no fallback to
// downloadFailed as in the other direction.
std::optional<ArtworkPrefetchFailureKind> artworkPrefetchFailureKindFromString(std::string_view text)
{
    for (const auto& [kind, candidate] : kindTexts) {
        if (candidate == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

/*
 * Turns each prefetch failure kind into the text it is stored as and back again. Both directions
 * read one constant table, so a listed kind written out reads back as itself.
 */
#include "models/artwork/artwork_prefetch_failure_kind.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A new enumerator needs its row here, because neither conversion has another source of names.
constexpr auto kindTexts = enumNames<ArtworkPrefetchFailureKind>(
    {}, {
            {ArtworkPrefetchFailureKind::downloadFailed, "downloadFailed"},
            {ArtworkPrefetchFailureKind::invalidImage, "invalidImage"},
            {ArtworkPrefetchFailureKind::registrationFailed, "registrationFailed"},
            {ArtworkPrefetchFailureKind::featureGenerationFailed, "featureGenerationFailed"},
            {ArtworkPrefetchFailureKind::confirmedUnavailable, "confirmedUnavailable"},
        });

} // namespace

std::string_view toString(ArtworkPrefetchFailureKind kind)
{
    return kindTexts.toString(kind, "downloadFailed");
}

std::optional<ArtworkPrefetchFailureKind> artworkPrefetchFailureKindFromString(std::string_view text)
{
    return kindTexts.fromString(text);
}

} // namespace tessavane

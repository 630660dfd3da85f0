/*
 * Resolves the scan's energy footer, then lets the resolved energy category alone decide which of
 * the two store queries fills the pool.
 */
#include "services/recognition/candidates/card_candidate_search_service.h"

#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <optional>

namespace tessavane {
namespace {

bool searchPrefersEnergyPool(const ExtractedCardMetadata& metadata)
{
    // A scan without an energy category counts as not preferring the energy pool, so it falls to
    // the general one.
    return metadata.energyCategory && prefersEnergyPool(metadata.energyCategory->strength);
}

std::optional<PokemonTypeClassification> searchRankingType(const ExtractedCardMetadata& metadata)
{
    // Only the hint's type reaches the energy query; without a hint the query gets none.
    const auto hint = CatalogTypeResolver::rankingType(metadata);
    return hint ? std::optional<PokemonTypeClassification>(hint->type) : std::nullopt;
}

} // namespace

RecognitionCandidatePool CardCandidateSearchService::candidatePool(const ExtractedCardMetadata& metadata,
                                                                   std::int64_t limit) const
{
    const auto access = database.exclusiveAccess();
    RecognitionCatalogStore store(database);
    const auto resolved = store.resolveEnergyFooter(metadata);
    if (searchPrefersEnergyPool(resolved)) {
        return store.energyRecognitionPool(resolved, limit, searchRankingType(resolved));
    }
    return store.generalRecognitionPool(resolved, limit);
}

} // namespace tessavane

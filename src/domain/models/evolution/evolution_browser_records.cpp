/*
 * Answers questions about evolution stages and families from the card records they hold. Ownership
 * counts single-species cards only, and the family's wishlist builds on that: a stage counts as
 * missing until such a card is owned. The rest reads a completion scope as a typed id and checks
 * that a card's artwork paths lead back to it.
 */
#include "domain/models/evolution/evolution_browser_records.h"

#include "domain/models/artwork/catalog_artwork_path.h"
#include "domain/models/catalog/catalog_artwork_paths.h"

#include <algorithm>

namespace tessavane {

std::optional<SeriesID> EvolutionCompletionKind::seriesID() const
{
    // The same scopeID text serves both scopes, so it becomes a series id only when the scope says
    // so.
    return scope == Scope::series ? std::optional(SeriesID(scopeID)) : std::nullopt;
}

std::optional<SetID> EvolutionCompletionKind::setID() const
{
    return scope == Scope::set ? std::optional(SetID(scopeID)) : std::nullopt;
}

std::vector<EvolutionCardRecord> EvolutionStagePresentation::singleSpeciesCards() const
{
    std::vector<EvolutionCardRecord> single;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(single),
                 [](const EvolutionCardRecord& card) { return !card.isMultiSpecies; });
    return single;
}

bool EvolutionStagePresentation::isOwned() const
{
    return std::any_of(cards.begin(), cards.end(),
                       [](const EvolutionCardRecord& card) { return !card.isMultiSpecies && card.ownedQuantity > 0; });
}

std::int64_t EvolutionStagePresentation::ownedQuantity() const
{
    std::int64_t total = 0;
    for (const auto& card : cards) {
        if (!card.isMultiSpecies) {
            // A negative quantity counts as zero so it cannot cancel copies of another card: 2, -1
            // and 3 give 5.
            total += std::max<std::int64_t>(card.ownedQuantity, 0);
        }
    }
    return total;
}

std::vector<CardID> EvolutionFamilyEvaluation::missingWishlistCardIDs() const
{
    std::vector<CardID> missing;
    for (const auto& stage : stages) {
        // A stage without a representative has no card to wish for and is skipped, so the result
        // can be shorter than the list of missing stages.
        if (!stage.isOwned() && stage.representative) {
            missing.push_back(stage.representative->id);
        }
    }
    return missing;
}

bool EvolutionArtworkIdentity::matchesDisplayedCard(const EvolutionCardRecord& card)
{
    // Builds the card's path for one image size, parses it again and expects the same id. An id
    // that the path form cannot carry unchanged fails here.
    const auto readsBack = [&](ImageKind kind) {
        const auto parsed = CatalogArtworkPath::parse(CatalogArtworkPaths::relativePath(card.id, kind));
        return parsed && parsed->cardID.rawValue() == card.id.rawValue();
    };
    return readsBack(ImageKind::cardSmall) && readsBack(ImageKind::cardLarge);
}

} // namespace tessavane

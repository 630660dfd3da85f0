/*
 * Gives the browser's stage and family values their shared ownership, equality and hashing. A
 * value made from records moves them into one heap body and points into it, while one made over an
 * owner's records holds on to that owner. Either way the raw pointers stay valid as long as a copy
 * of the value lives. Default values point at static empty records, so their accessors can
 * dereference without a check. Equality looks through the pointers at the records, so stages with
 * different owners can still be equal.
 */
#include "models/evolution/evolution_browser_records.h"

#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"

#include <algorithm>

namespace tessavane {

std::optional<SeriesID> EvolutionCompletionKind::seriesID() const
{
    // A set or global scope gives none whatever `scopeID` holds, so a set identifier cannot pass
    // for a series.
    return scope == Scope::series ? std::optional(SeriesID(scopeID)) : std::nullopt;
}

std::optional<SetID> EvolutionCompletionKind::setID() const
{
    return scope == Scope::set ? std::optional(SetID(scopeID)) : std::nullopt;
}

namespace {

const EvolutionSpeciesNode& noSpecies()
{
    // Built once on first use and kept until the program ends, so a default stage can point here
    // without owning anything.
    static const EvolutionSpeciesNode none;
    return none;
}

const EvolutionFamily& noFamily()
{
    static const EvolutionFamily none;
    return none;
}

using CardList = std::vector<const EvolutionCardRecord*>;

const CardList& noCards()
{
    static const CardList none;
    return none;
}

// The body behind a stage made from records. `shown` points into `cards`, and the stage points at
// `species` and `representative`, so once those pointers are taken the body must stay where it is
// and `cards` must not be resized.
struct OwnedStage {
    EvolutionSpeciesNode species;
    std::vector<EvolutionCardRecord> cards;
    std::optional<EvolutionCardRecord> representative;
    CardList shown;
};

// Ties a stage's own card list to the owner of the cards it points at, so one shared pointer keeps
// both alive.
struct HeldCards {
    std::shared_ptr<const void> owner;
    CardList cards;
};

// Two nulls are equal and a null differs from a card. The same address skips the field comparison.
bool sameCard(const EvolutionCardRecord* lhs, const EvolutionCardRecord* rhs)
{
    return lhs == rhs || (lhs && rhs && *lhs == *rhs);
}

} // namespace

// The aliasing pointer is built from an empty one, so it owns nothing, yet it is not null and
// `cards()` can dereference it.
EvolutionStagePresentation::EvolutionStagePresentation()
    : m_cards(std::shared_ptr<const CardList>(), &noCards())
    , m_species(&noSpecies())
{
}

EvolutionStagePresentation::EvolutionStagePresentation(EvolutionSpeciesNode species,
                                                       std::vector<EvolutionCardRecord> cards,
                                                       std::optional<EvolutionCardRecord> representative)
{
    // The records reach their final address here, and the pointers below are taken only
    // afterwards. Pointers to the parameters would dangle once the constructor returns.
    auto owned =
        std::make_shared<OwnedStage>(OwnedStage{std::move(species), std::move(cards), std::move(representative), {}});
    m_species = &owned->species;
    owned->shown.reserve(owned->cards.size());
    for (const auto& card : owned->cards) {
        owned->shown.push_back(&card);
    }
    m_representative = owned->representative ? &*owned->representative : nullptr;
    // Shares ownership of the whole body while pointing at its list, so `m_cards` alone also keeps
    // the species and the representative alive.
    m_cards = std::shared_ptr<const CardList>(owned, &owned->shown);
}

EvolutionStagePresentation::EvolutionStagePresentation(std::shared_ptr<const void> owner,
                                                       const EvolutionSpeciesNode* species,
                                                       std::vector<const EvolutionCardRecord*> cards,
                                                       const EvolutionCardRecord* representative)
    : m_species(species)
    , m_representative(representative)
{
    auto held = std::make_shared<const HeldCards>(HeldCards{std::move(owner), std::move(cards)});
    m_cards = std::shared_ptr<const CardList>(held, &held->cards);
}

EvolutionStagePresentation::EvolutionStagePresentation(std::shared_ptr<const CardList> cards,
                                                       const EvolutionSpeciesNode* species,
                                                       const EvolutionCardRecord* representative)
    : m_cards(std::move(cards))
    , m_species(species)
    , m_representative(representative)
{
}

std::vector<const EvolutionCardRecord*> EvolutionStagePresentation::singleSpeciesCards() const
{
    std::vector<const EvolutionCardRecord*> single;
    std::copy_if(m_cards->begin(), m_cards->end(), std::back_inserter(single),
                 [](const EvolutionCardRecord* card) { return !card->isMultiSpecies; });
    return single;
}

bool EvolutionStagePresentation::isOwned() const
{
    return std::any_of(m_cards->begin(), m_cards->end(), [](const EvolutionCardRecord* card) {
        return !card->isMultiSpecies && card->ownedQuantity > 0;
    });
}

std::int64_t EvolutionStagePresentation::ownedQuantity() const
{
    std::int64_t total = 0;
    for (const auto* card : *m_cards) {
        if (!card->isMultiSpecies) {
            // Clamped card by card, so a negative quantity cannot cancel real copies: quantities 3
            // and -2 give 3, not 1.
            total += std::max<std::int64_t>(card->ownedQuantity, 0);
        }
    }
    return total;
}

bool operator==(const EvolutionStagePresentation& lhs, const EvolutionStagePresentation& rhs)
{
    // The lists are compared pairwise, so the same cards in another order make a different stage.
    return lhs.species() == rhs.species() &&
           std::equal(lhs.cards().begin(), lhs.cards().end(), rhs.cards().begin(), rhs.cards().end(), sameCard) &&
           sameCard(lhs.representative(), rhs.representative());
}

EvolutionFamilyEvaluation::EvolutionFamilyEvaluation()
    : m_family(&noFamily())
{
}

EvolutionFamilyEvaluation::EvolutionFamilyEvaluation(EvolutionFamily family)
{
    auto owned = std::make_shared<const EvolutionFamily>(std::move(family));
    // Read before the next line moves `owned` away and leaves it null.
    m_family = owned.get();
    m_owner = std::move(owned);
}

EvolutionFamilyEvaluation::EvolutionFamilyEvaluation(std::shared_ptr<const void> owner, const EvolutionFamily* family)
    : m_owner(std::move(owner))
    , m_family(family)
{
}

std::vector<CardID> EvolutionFamilyEvaluation::missingWishlistCardIDs() const
{
    std::vector<CardID> missing;
    for (const auto& stage : stages) {
        // A stage without a representative has no card to name, so it is passed over even though
        // it is not owned.
        if (!stage.isOwned() && stage.representative()) {
            missing.push_back(stage.representative()->id);
        }
    }
    return missing;
}

bool operator==(const EvolutionFamilyEvaluation& lhs, const EvolutionFamilyEvaluation& rhs)
{
    return lhs.family() == rhs.family() && lhs.stages == rhs.stages && lhs.scoped == rhs.scoped &&
           lhs.global == rhs.global && lhs.familyOwned == rhs.familyOwned && lhs.familySpecies == rhs.familySpecies &&
           lhs.emphasizedSpeciesIDs == rhs.emphasizedSpeciesIDs;
}

bool EvolutionArtworkIdentity::matchesDisplayedCard(const EvolutionCardRecord& card)
{
    // Builds the path from the identifier and parses it back, so an identifier that the path does
    // not carry unchanged fails. Both image sizes have to pass.
    const auto readsBack = [&](ImageKind kind) {
        const auto parsed = CatalogArtworkPath::parse(CatalogArtworkPaths::relativePath(card.id, kind));
        return parsed && parsed->cardID.rawValue() == card.id.rawValue();
    };
    return readsBack(ImageKind::cardSmall) && readsBack(ImageKind::cardLarge);
}

} // namespace tessavane

std::size_t
std::hash<tessavane::EvolutionStagePresentation>::operator()(const tessavane::EvolutionStagePresentation& stage) const
{
    using namespace tessavane::EvolutionRecordFields;
    // Hashes what the cards hold and not their addresses, in list order, to agree with
    // `operator==`. A missing representative contributes 0.
    auto seed = hashOf(stage.species());
    for (const auto* card : stage.cards()) {
        seed = combined(seed, hashOf(*card));
    }
    return combined(seed, stage.representative() ? hashOf(*stage.representative()) : 0);
}

std::size_t std::hash<tessavane::EvolutionFamilyEvaluation>::operator()(
    const tessavane::EvolutionFamilyEvaluation& evaluation) const
{
    using namespace tessavane::EvolutionRecordFields;
    // The tuple names the same parts that `operator==` compares; a part added to one belongs in
    // the other.
    return hashFields(std::tie(evaluation.family(), evaluation.stages, evaluation.scoped, evaluation.global,
                               evaluation.familyOwned, evaluation.familySpecies, evaluation.emphasizedSpeciesIDs));
}

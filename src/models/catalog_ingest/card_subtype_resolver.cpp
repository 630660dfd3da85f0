/*
 * Builds a card's subtype list from what the source states and falls back to a guess only when
 * that leaves nothing. Stated values are gathered first, primary one in front; if none is
 * non-empty, the card's family picks the rule that derives a single value. The gathered values
 * then pass one duplicate filter that keeps their order, so the front entry stays the primary
 * subtype.
 */
#include "models/catalog_ingest/card_subtype_resolver.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/decks/gameplay_identity.h"

#include <unordered_set>

namespace tessavane {
namespace {

std::string trainerSubtype(const CatalogIngestCard& card)
{
    // The spaces between the fields stop a word from matching across the end of one and the start
    // of the next.
    const auto folded =
        Text::foldedForm(card.name + " " + card.description.value_or("") + " " + card.suffix.value_or(""));
    // The order of the tests decides: a text holding both "stadium" and "tool" gives Stadium.
    // Matches are plain substrings, and a text with none of the three words ends as Item.
    if (folded.find("stadium") != std::string::npos) {
        return "Stadium";
    }
    if (folded.find("tool") != std::string::npos) {
        return "Pokémon Tool";
    }
    if (folded.find("supporter") != std::string::npos) {
        return "Supporter";
    }
    return "Item";
}

std::string energySubtype(const CatalogIngestCard& card)
{
    // A stated energy type wins over the name test.
    if (card.energyType && !card.energyType->empty()) {
        return *card.energyType;
    }
    return GameplayIdentity::isNamedBasicEnergy(card.name) ? "Normal" : "Special";
}

} // namespace

std::optional<std::string> CardSubtypeResolver::derivedSubtype(const CatalogIngestCard& card)
{
    switch (CardFamilyResolver::effectiveFamily(card.category, card.name)) {
    case CardFamily::trainer:
        return trainerSubtype(card);
    case CardFamily::energy:
        return energySubtype(card);
    case CardFamily::pokemon:
    case CardFamily::unknown:
        break;
    }
    return card.stage;
}

std::vector<std::string> CardSubtypeResolver::subtypes(const CatalogIngestCard& card)
{
    std::vector<std::string> candidates;
    if (card.primarySubtype && !card.primarySubtype->empty()) {
        candidates.push_back(*card.primarySubtype);
    }
    for (const auto& subtype : card.subtypes) {
        if (!subtype.empty()) {
            candidates.push_back(subtype);
        }
    }
    if (candidates.empty()) {
        if (auto derived = derivedSubtype(card)) {
            candidates.push_back(std::move(*derived));
        }
    }
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (auto& candidate : candidates) {
        // The set only answers whether a folded form was seen; the first spelling is the one kept.
        if (seen.insert(Text::foldedForm(candidate)).second) {
            result.push_back(std::move(candidate));
        }
    }
    return result;
}

} // namespace tessavane

/*
 * Merges the chains a user has stored into the families and cards of the catalog. Each chain is
 * checked, put in position order and resolved to its species and a single set; a chain that fails
 * any of these steps is skipped. If a catalog family already states the same evolution, that
 * family is marked as covered, otherwise the chain becomes a family of its own with its own node
 * identifiers. Chains are handled in id order, and each one sees the result of those before it.
 */
#include "models/evolution/evolution_user_chain_merger.h"

#include "models/catalog/pokemon_species.h"
#include "models/evolution/evolution_set_chain_builder.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace tessavane {
namespace {

using Members = std::vector<UserEvolutionChainMember>;
using CardsByID = std::unordered_map<CardID, EvolutionCardRecord>;

constexpr std::string_view catalogSpeciesPrefix = "pokemon.national.";

// Compares raw identifiers byte by byte, stopping at the first repeat; an empty list counts as
// distinct.
template <typename Value> bool allDistinct(const std::vector<Value>& values)
{
    std::set<std::string> seen;
    for (const auto& value : values) {
        if (!seen.insert(value.rawValue()).second) {
            return false;
        }
    }
    return true;
}

// The members in position order when they are the positions 0, 1 (, 2), each with a card or a species, no card
// and no species twice.
std::optional<Members> orderedMembers(const StoredUserEvolutionChain& chain)
{
    auto members = chain.members;
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& lhs, const auto& rhs) { return lhs.position < rhs.position; });
    if (members.size() < 2 || members.size() > 3) {
        return std::nullopt;
    }
    std::vector<CardID> cards;
    std::vector<PokemonID> species;
    for (std::size_t index = 0; index < members.size(); ++index) {
        const auto& member = members[index];
        // After sorting, each position must equal its index, which rules out gaps, repeats and
        // negative values at once: positions 0, 0, 1 fail at index 1, and 0, 2 fail there too.
        if (member.position != static_cast<std::int64_t>(index) || (!member.cardID && !member.pokemonID)) {
            return std::nullopt;
        }
        if (member.cardID) {
            cards.push_back(*member.cardID);
        }
        if (member.pokemonID) {
            species.push_back(*member.pokemonID);
        }
    }
    // Cards and species are checked separately, because a member may name both.
    if (!allDistinct(cards) || !allDistinct(species)) {
        return std::nullopt;
    }
    return members;
}

// Null means either that the member names no card or that the card is unknown; chainSet tells the
// two apart. The pointer leads into the map, which must stay unchanged while it is used.
const EvolutionCardRecord* cardOf(const UserEvolutionChainMember& member, const CardsByID& cardsByID)
{
    if (!member.cardID) {
        return nullptr;
    }
    const auto found = cardsByID.find(*member.cardID);
    return found == cardsByID.end() ? nullptr : &found->second;
}

// The number of a catalog species identifier, "pokemon.national." followed by decimal digits.
std::optional<std::int64_t> catalogNumber(const std::optional<PokemonID>& id)
{
    if (!id) {
        return std::nullopt;
    }
    std::string_view text = id->rawValue();
    if (!text.starts_with(catalogSpeciesPrefix)) {
        return std::nullopt;
    }
    text.remove_prefix(catalogSpeciesPrefix.size());
    // The explicit check is needed because all_of is true for an empty range. Requiring digits
    // alone makes this stricter than nationalPokedexNumber: "+25" gives 25 there but nothing here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A run of digits too long for the type gives no number, so such an identifier does not count
    // as a catalog species either.
    return error == std::errc() ? std::optional(number) : std::nullopt;
}

bool isCatalogSpecies(const PokemonID& id)
{
    return catalogNumber(id).has_value();
}

std::string nodeName(const EvolutionCardRecord* card)
{
    if (!card) {
        return {};
    }
    auto species = PokemonNameNormalizer::speciesName(card->name);
    return species.empty() ? card->name : species;
}

const EvolutionCardRecord* firstCardOfSpecies(const PokemonID& species, const std::vector<EvolutionCardRecord>& cards,
                                              std::size_t catalogCount)
{
    // Limits the search to the catalog part of the list. Cards attached for earlier user chains
    // follow it and carry node ids in place of species. The count must not exceed the size of the
    // list.
    const auto end = cards.begin() + static_cast<std::ptrdiff_t>(catalogCount);
    const auto found =
        std::find_if(cards.begin(), end, [&](const EvolutionCardRecord& card) { return card.pokemonID == species; });
    return found == end ? nullptr : &*found;
}

// One identifier shared by every found card, or none.
template <typename Read>
auto sharedValue(const Members& members, const CardsByID& cardsByID, Read read)
    -> std::optional<std::decay_t<decltype(read(std::declval<const EvolutionCardRecord&>()))>>
{
    // Members without a found card are passed over, so they neither supply nor block a value.
    // Cards in sets A and A give A, A and B give none, and no cards at all give none.
    std::optional<std::decay_t<decltype(read(std::declval<const EvolutionCardRecord&>()))>> shared;
    for (const auto& member : members) {
        if (const auto* card = cardOf(member, cardsByID)) {
            if (shared && !EvolutionText::equal(shared->rawValue(), read(*card).rawValue())) {
                return std::nullopt;
            }
            shared = read(*card);
        }
    }
    return shared;
}

// `cards` starts with the catalog cards, `catalogCount` of them.
EvolutionUserChainMerge userFamily(const StoredUserEvolutionChain& chain, const Members& members,
                                   const CardsByID& cardsByID, const std::vector<EvolutionCardRecord>& cards,
                                   std::size_t catalogCount)
{
    // Collects the new family and its attached cards apart from the input list, so pointers into
    // that list stay valid while the members are processed.
    EvolutionUserChainMerge result;
    EvolutionFamily family;
    family.id = "user." + chain.id;
    // Nodes are numbered within the chain, so chain "x" has nodes "user.x.0" and "user.x.1". They
    // cannot be confused with the catalog's nodes for the same species, which is kept in
    // speciesPokemonID.
    const auto nodeID = [&](std::size_t index) { return PokemonID(family.id + "." + std::to_string(index)); };
    for (std::size_t index = 0; index < members.size(); ++index) {
        const auto& member = members[index];
        const auto* mappedCard = cardOf(member, cardsByID);
        const auto* card = mappedCard;
        // A member given by species alone borrows a catalog card, but just for its name; the
        // number and the attached card below use the member's own card.
        if (!card && member.pokemonID) {
            card = firstCardOfSpecies(*member.pokemonID, cards, catalogCount);
        }
        EvolutionSpeciesNode node;
        node.id = nodeID(index);
        // The member's own species takes precedence, and the card's is asked only if that yields
        // no number. With neither, number and generation are both 0.
        auto number = catalogNumber(member.pokemonID);
        if (!number && mappedCard) {
            number = catalogNumber(mappedCard->pokemonID);
        }
        node.nationalPokedexID = number.value_or(0);
        node.generation = node.nationalPokedexID < 1 ? 0 : PokemonNameNormalizer::generation(node.nationalPokedexID);
        node.name = nodeName(card);
        node.familyID = family.id;
        if (index > 0) {
            node.evolvesFromID = nodeID(index - 1);
        }
        if (index + 1 < members.size()) {
            node.childIDs = {nodeID(index + 1)};
        }
        node.depth = static_cast<std::int64_t>(index);
        node.stageLabel = EvolutionStageLabel::stage(node.depth);
        node.speciesPokemonID = member.pokemonID;
        node.preferredCardID = member.cardID;
        // A member known only by its card has no species to find cards by, so a copy of the card
        // is assigned to the node's id. The original card keeps its species and stays in the list.
        if (!member.pokemonID && mappedCard) {
            auto attached = *mappedCard;
            attached.pokemonID = node.id;
            attached.anchorsScope = true;
            result.cards.push_back(std::move(attached));
        }
        family.members.push_back(std::move(node));
    }
    family.isLinear = true;
    family.longestChainLength = static_cast<std::int64_t>(members.size());
    family.source = EvolutionRelationshipSource::userDefined;
    family.setID = sharedValue(members, cardsByID, [](const EvolutionCardRecord& card) { return card.setID; });
    family.seriesID = sharedValue(members, cardsByID, [](const EvolutionCardRecord& card) { return card.seriesID; });
    result.families.push_back(std::move(family));
    return result;
}

// The chain's species in position order: each member's own, else its card's; none when one resolves to nothing.
std::optional<std::vector<PokemonID>> resolvedSpecies(const Members& members, const CardsByID& cardsByID)
{
    std::vector<PokemonID> species;
    for (const auto& member : members) {
        // An empty species identifier counts as absent, so the card's species is tried next.
        if (member.pokemonID && !member.pokemonID->rawValue().empty()) {
            species.push_back(*member.pokemonID);
        } else if (const auto* card = cardOf(member, cardsByID); card && !card->pokemonID.rawValue().empty()) {
            species.push_back(card->pokemonID);
        } else {
            return std::nullopt;
        }
    }
    return species;
}

// The one set of the chain's cards, when every named card is known and at least one is named.
std::optional<SetID> chainSet(const Members& members, const CardsByID& cardsByID)
{
    bool anyCard = false;
    for (const auto& member : members) {
        if (member.cardID) {
            // One unknown card leaves the set undecided, even if all the others agree, since the
            // unknown one might belong elsewhere.
            if (!cardOf(member, cardsByID)) {
                return std::nullopt;
            }
            anyCard = true;
        }
    }
    if (!anyCard) {
        return std::nullopt;
    }
    return sharedValue(members, cardsByID, [](const EvolutionCardRecord& card) { return card.setID; });
}

// Ties a catalog family to the user chain that restates it, without changing its structure. A
// known card chosen by the user becomes the preferred card of the matching node.
void cover(EvolutionFamily& family, const StoredUserEvolutionChain& chain, const Members& members,
           const CardsByID& cardsByID)
{
    family.coveredUserChainID = chain.id;
    for (auto& node : family.members) {
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const auto& m) { return m.pokemonID && *m.pokemonID == node.id; });
        if (member != members.end() && cardOf(*member, cardsByID)) {
            node.preferredCardID = member->cardID;
        }
    }
}

} // namespace

// Looks for a catalog family that says exactly what the user's chain says, with the species given
// in evolution order. The first match wins, and a family without a set can match a chain from any
// set.
std::optional<std::string> EvolutionUserChainMerger::catalogFamilyID(const std::vector<PokemonID>& species,
                                                                     const SetID& setID,
                                                                     const std::vector<EvolutionFamily>& families)
{
    // Identifiers outside the catalog form cannot name a catalog family here, so one of them is
    // enough to end the search.
    if (species.size() < 2 || !allDistinct(species) || !std::all_of(species.begin(), species.end(), isCatalogSpecies)) {
        return std::nullopt;
    }
    std::set<std::string> wanted;
    for (const auto& id : species) {
        wanted.insert(id.rawValue());
    }
    for (const auto& family : families) {
        if (family.source != EvolutionRelationshipSource::catalog ||
            (family.setID && !EvolutionText::equal(family.setID->rawValue(), setID.rawValue()))) {
            continue;
        }
        std::set<std::string> memberIDs;
        for (const auto& node : family.members) {
            memberIDs.insert(node.id.rawValue());
        }
        // The species must match as a whole: a chain of 1 and 2 does not restate a family of 1, 2
        // and 3.
        if (memberIDs != wanted) {
            continue;
        }
        const auto nodeOf = [&](const PokemonID& id) {
            const auto found = std::find_if(family.members.begin(), family.members.end(),
                                            [&](const EvolutionSpeciesNode& node) { return node.id == id; });
            return found == family.members.end() ? nullptr : &*found;
        };
        // Equal members are not enough, the links must agree as well. For the chain 1, 2, 3 a
        // family where both 2 and 3 evolve from 1 fails at 3, whose parent is not 2. The first
        // species has no predecessor to compare, so it only has to be present.
        bool restated = true;
        for (std::size_t position = 0; restated && position < species.size(); ++position) {
            const auto* node = nodeOf(species[position]);
            restated = node && (position == 0 || node->evolvesFromID == species[position - 1]);
        }
        if (restated) {
            return family.id;
        }
    }
    return std::nullopt;
}

EvolutionUserChainMerge EvolutionUserChainMerger::merge(std::vector<EvolutionFamily> families,
                                                        std::vector<EvolutionCardRecord> cards,
                                                        const std::vector<StoredUserEvolutionChain>& chains,
                                                        const CardsByID& cardsByID)
{
    // Sorting by id makes the outcome independent of the order of storage, including which of two
    // equal chains gets to cover a family.
    auto sorted = chains;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& lhs, const auto& rhs) { return EvolutionText::less(lhs.id, rhs.id); });
    // Must be taken before the cards are moved into the result, and stays fixed while that list
    // grows.
    const auto catalogCount = cards.size();
    EvolutionUserChainMerge result{std::move(families), std::move(cards)};
    for (const auto& chain : sorted) {
        const auto members = orderedMembers(chain);
        if (!members) {
            continue;
        }
        const auto species = resolvedSpecies(*members, cardsByID);
        // The set is looked up only for chains whose species are all known. A chain that names no
        // card has no set and is skipped below, even if its species are valid.
        const auto setID = species ? chainSet(*members, cardsByID) : std::nullopt;
        if (!species || !setID) {
            continue;
        }
        // The list already includes families made from earlier user chains, but catalogFamilyID
        // considers only those with a catalog source.
        if (const auto covered = catalogFamilyID(*species, *setID, result.families)) {
            // The first chain to restate a family keeps it. A later one finds it covered and is
            // dropped, without replacing the preferred cards or adding a duplicate family.
            const auto family = std::find_if(result.families.begin(), result.families.end(),
                                             [&](const auto& f) { return f.id == *covered && !f.coveredUserChainID; });
            if (family != result.families.end()) {
                cover(*family, chain, *members, cardsByID);
            }
            continue;
        }
        // The current card list is passed together with the catalog count, so cards attached by
        // earlier chains cannot supply a name. The new cards are appended only after the family is
        // complete.
        auto own = userFamily(chain, *members, cardsByID, result.cards, catalogCount);
        std::move(own.families.begin(), own.families.end(), std::back_inserter(result.families));
        std::move(own.cards.begin(), own.cards.end(), std::back_inserter(result.cards));
    }
    return result;
}

} // namespace tessavane

/*
 * Links the cards of each set into basic, stage 1 and stage 2 families. The public families call
 * first derives an alias table from all cards, then copies the cards set by set while settling
 * each name on one species, and finally runs one SetChains object per set. SetChains works in
 * passes that must keep their order: read the cards, resolve the parent each card names, let the
 * cards vote on one parent per species, then walk down from the roots. One EvolutionNameKeys
 * object serves all sets of a call, and the species inside SetChains are views, so the prepared
 * cards and aliases must stay unchanged while it runs.
 */
#include "models/evolution/evolution_set_chain_builder.h"

#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/pokemon_species.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_name_keys.h"
#include "models/evolution/evolution_representative_selector.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

using Aliases = std::map<std::string, PokemonID>;
using SpeciesText = std::string;

// Orders map keys by canonical text, so two set ids that differ only in how an accent is encoded
// share one map entry.
struct TextLess {
    bool operator()(const std::string& lhs, const std::string& rhs) const { return EvolutionText::less(lhs, rhs); }
};

// The cards of each set, set ids in text order, card order kept.
std::map<std::string, std::vector<std::size_t>, TextLess> cardsBySet(const std::vector<EvolutionCardRecord>& cards)
{
    std::map<std::string, std::vector<std::size_t>, TextLess> sets;
    for (std::size_t index = 0; index < cards.size(); ++index) {
        sets[cards[index].setID.rawValue()].push_back(index);
    }
    return sets;
}

std::string speciesNameOrName(const std::string& cardName)
{
    // A name from which no species name can be taken stands for itself, so the result is empty
    // only when the card name is.
    auto species = PokemonNameNormalizer::speciesName(cardName);
    return species.empty() ? cardName : species;
}

// A view into the alias table.
std::optional<std::string_view> ownerOf(const Aliases& aliases, const std::string& key)
{
    // The view stays valid only while the alias table keeps this entry, so callers must not
    // outlive or change the table.
    const auto found = aliases.find(key);
    return found == aliases.end() ? std::nullopt : std::optional<std::string_view>(found->second.rawValue());
}

// Cards of one name in one set settle on one species.
void prepareIdentities(std::span<EvolutionCardRecord> cards, const Aliases& aliases, EvolutionNameKeys& keys)
{
    // The map's iteration order is unspecified, but each card falls into exactly one group, so the
    // groups can be settled in any order.
    std::unordered_map<std::string, std::vector<std::size_t>> groups;
    for (std::size_t index = 0; index < cards.size(); ++index) {
        groups[keys.brief(cards[index].name)].push_back(index);
    }
    for (const auto& [key, members] : groups) {
        // Cards whose names reduce to an empty key have nothing in common to group by and keep the
        // species they came with, even an empty one.
        if (key.empty()) {
            continue;
        }
        std::set<SpeciesText> distinct;
        for (const auto index : members) {
            if (!cards[index].pokemonID.rawValue().empty()) {
                distinct.insert(cards[index].pokemonID.rawValue());
            }
        }
        const auto& first = cards[members.front()];
        const auto owner = ownerOf(aliases, keys.alias(first.name));
        // The fallback when no card of the group has a species: the shared key gives them all the
        // same made-up identifier, so they still form one species.
        SpeciesText chosen = "brief." + key;
        // The alias owner wins only when a card of this group already has that species; an owner
        // seen only elsewhere is not brought in.
        if (owner && distinct.count(SpeciesText(*owner))) {
            chosen = SpeciesText(*owner);
        } else if (distinct.size() == 1) {
            chosen = *distinct.begin();
        } else if (distinct.size() >= 2) {
            // With several species and no owner among them, the representative card decides. The
            // selector gets a copy of the group's cards, in card order.
            std::vector<EvolutionCardRecord> group;
            group.reserve(members.size());
            for (const auto index : members) {
                group.push_back(cards[index]);
            }
            const auto representative =
                EvolutionRepresentativeSelector::choose(group, speciesNameOrName(first.name), std::nullopt);
            if (representative && !representative->pokemonID.rawValue().empty()) {
                chosen = representative->pokemonID.rawValue();
            }
        }
        // Existing species are overwritten only when the group disagrees and no absent owner
        // contradicts the choice. With species A and B and owner B, the A cards become B. With
        // owner C, which neither has, the representative's A goes only to cards without a species,
        // and the B cards stay B.
        const bool replaceAll = distinct.size() >= 2 && (!owner || *owner == chosen);
        for (const auto index : members) {
            auto& card = cards[index];
            if (card.pokemonID.rawValue() != chosen && (card.pokemonID.rawValue().empty() || replaceAll)) {
                card.pokemonID = PokemonID(chosen);
            }
        }
    }
}

// The chains of one set: species linked by the evolves-from names and printed stages of the set's own cards.
class SetChains {
    // Views into the set's cards and the alias table, which outlive the chains.
    using Species = std::string_view;

public:
    SetChains(const SetID& setID, std::span<const EvolutionCardRecord> cards, const Aliases& aliases,
              EvolutionNameKeys& keys)
        : m_setID(setID)
        , m_cards(cards)
        , m_aliases(aliases)
        , m_keys(keys)
    {
    }

    // Call once per object, because readCards appends to the buckets and a second run would enter
    // the cards again. A card may name a parent that comes later in the set, so all cards are read
    // before any parent is resolved.
    std::vector<EvolutionFamily> build()
    {
        readCards();
        resolveParents();
        chooseParents();
        std::vector<EvolutionFamily> families;
        for (const auto& basic : roots()) {
            appendChains(basic, families);
        }
        return families;
    }

private:
    // What the later passes need from a card, held at the same index as the card in m_cards. The
    // first three fields come from readCards, resolvedParent from resolveParents.
    struct CardFacts {
        bool single = false;
        bool blankEvolvesFrom = true;
        std::optional<CardEvolutionStage> stage;
        std::optional<Species> resolvedParent;
    };

    Species speciesOf(std::size_t card) const { return m_cards[card].pokemonID.rawValue(); }

    void readCards()
    {
        m_facts.resize(m_cards.size());
        for (std::size_t index = 0; index < m_cards.size(); ++index) {
            const auto& card = m_cards[index];
            auto& facts = m_facts[index];
            facts.single = !card.isMultiSpecies;
            facts.blankEvolvesFrom = !card.evolvesFrom || Text::isBlank(*card.evolvesFrom);
            facts.stage = m_keys.stage(card.printedStage);
            // A card without a species keeps its facts entry, so indexes stay aligned, but joins
            // no bucket and can be neither parent nor child.
            if (speciesOf(index).empty()) {
                continue;
            }
            auto [bucket, inserted] = m_buckets.try_emplace(speciesOf(index));
            // The hash map has no useful order, so m_species records the order of first appearance
            // and the later passes iterate over that.
            if (inserted) {
                m_species.push_back(speciesOf(index));
            }
            bucket->second.push_back(index);
            if (facts.single) {
                // The map key is a view of the string that brief returns, so that string must stay
                // in place in m_keys as long as this map is used.
                m_namesakes[m_keys.brief(card.name)].push_back(index);
            }
        }
    }

    // Guards the step from stage 1 to stage 2. A stage 2 card accepts only a parent with at least
    // one card that is printed as stage 1 or itself evolves from something; if all the parent's
    // cards are plain basics, the link is refused. Children of other or unknown stages accept any
    // parent.
    bool accepts(std::size_t child, const Species& parent) const
    {
        if (m_facts[child].stage != CardEvolutionStage::stage2) {
            return true;
        }
        const auto bucket = m_buckets.find(parent);
        if (bucket == m_buckets.end()) {
            return false;
        }
        return std::any_of(bucket->second.begin(), bucket->second.end(), [&](std::size_t card) {
            return m_facts[card].stage == CardEvolutionStage::stage1 || !m_facts[card].blankEvolvesFrom;
        });
    }

    // Finds the species a card evolves from, first through the alias table, then through cards of
    // the same set with that name. Gives nothing for multi-species cards, a blank evolves-from
    // text, or a name that fits more than one species.
    std::optional<Species> resolvedParent(std::size_t child)
    {
        const auto& facts = m_facts[child];
        if (!facts.single || facts.blankEvolvesFrom) {
            return std::nullopt;
        }
        const auto& card = m_cards[child];
        const auto text = Text::trimmed(*card.evolvesFrom);
        // The owner counts only if it is another species, has cards in this set and suits the
        // child's stage. Otherwise the search goes on with the namesakes instead of giving up.
        if (const auto owner = ownerOf(m_aliases, m_keys.alias(text));
            owner && *owner != card.pokemonID.rawValue() && m_buckets.count(*owner) && accepts(child, *owner)) {
            return owner;
        }
        const auto& key = m_keys.brief(text);
        if (key.empty()) {
            return std::nullopt;
        }
        const auto namesakes = m_namesakes.find(key);
        if (namesakes == m_namesakes.end()) {
            return std::nullopt;
        }
        std::optional<Species> parent;
        for (const auto match : namesakes->second) {
            // A card must not serve as evidence for its own parent, so entries with the child's
            // card id are passed over.
            if (m_cards[match].id.rawValue() == card.id.rawValue()) {
                continue;
            }
            // Namesakes of two different species leave the name undecided, and no parent is better
            // than an arbitrary one.
            if (parent && *parent != speciesOf(match)) {
                return std::nullopt;
            }
            parent = speciesOf(match);
        }
        // A species cannot be its own parent; such a link would be a cycle of one.
        if (!parent || *parent == card.pokemonID.rawValue() || !accepts(child, *parent)) {
            return std::nullopt;
        }
        return parent;
    }

    void resolveParents()
    {
        // Runs as a pass of its own because accepts looks at the stages and buckets of other
        // cards, which are complete only after readCards.
        for (std::size_t index = 0; index < m_cards.size(); ++index) {
            m_facts[index].resolvedParent = resolvedParent(index);
        }
    }

    // The species with strictly the most votes, or none on a tie for first place or without votes.
    // With A 1, B 1, C 2 the tie between A and B is cleared when C takes the lead, and C wins;
    // with A 1, B 2, C 2 the result is none.
    static std::optional<Species> uniqueWinner(const std::map<Species, std::int64_t>& support)
    {
        std::int64_t best = 0;
        std::optional<Species> winner;
        bool tied = false;
        for (const auto& [species, count] : support) {
            if (count > best) {
                best = count;
                winner = species;
                tied = false;
            } else if (count == best && winner) {
                tied = true;
            }
        }
        return tied ? std::nullopt : winner;
    }

    // Settles one parent per species by a vote of its single-species cards that name one. Two
    // cards for X and one for Y give X, and a card whose parent could not be resolved does not
    // cancel a winner.
    void chooseParents()
    {
        for (const auto& species : m_species) {
            std::map<Species, std::int64_t> support;
            bool unresolved = false;
            for (const auto card : m_buckets.at(species)) {
                if (!m_facts[card].single || m_facts[card].blankEvolvesFrom) {
                    continue;
                }
                if (const auto& parent = m_facts[card].resolvedParent) {
                    ++support[*parent];
                } else {
                    unresolved = true;
                }
            }
            if (const auto winner = uniqueWinner(support)) {
                m_parent.emplace(species, *winner);
                m_children[*winner].push_back(species);
            } else if (unresolved || support.size() >= 2) {
                m_ambiguous.insert(species);
            }
        }
    }

    // Counts the parent links above a species: 0 without a parent, 2 for a stage 2 whose stage 1
    // leads to a basic.
    int depth(const Species& species) const
    {
        std::unordered_set<Species> visited;
        const Species* current = &species;
        // The walk has to end even when parents form a loop. With A from B and B from A, the third
        // step meets A again and gives 99; a longer loop or line stops at 5. Neither value equals
        // the depths 1 and 2 that appendChains asks for.
        for (int steps = 0; steps < 5; ++steps) {
            const auto parent = m_parent.find(*current);
            if (parent == m_parent.end()) {
                return steps;
            }
            if (!visited.insert(*current).second) {
                return 99;
            }
            current = &parent->second;
        }
        return 5;
    }

    // The display name of a species from all its cards, kept after the first request because
    // sorting may ask for it repeatedly. References to elements of an unordered_map survive later
    // insertions, so the result stays valid while other titles are added.
    const std::string& title(const Species& species)
    {
        auto found = m_titles.find(species);
        if (found == m_titles.end()) {
            std::vector<std::string> names;
            for (const auto card : m_buckets.at(species)) {
                names.push_back(m_cards[card].name);
            }
            found = m_titles.emplace(species, EvolutionSpeciesTitle::preferred(names, "", m_keys)).first;
        }
        return found->second;
    }

    // By title in the user's order, then identifier.
    void sortSpecies(std::vector<Species>& species)
    {
        if (species.size() < 2) {
            return;
        }
        // Pairs each species with a pointer to its sort key, so comparisons look nothing up. The
        // pointers require that m_keys keeps earlier keys in place while it adds new ones.
        std::vector<std::pair<const std::string*, Species>> keyed;
        keyed.reserve(species.size());
        for (auto& one : species) {
            keyed.emplace_back(&m_keys.sortKey(title(one)), std::move(one));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& lhs, const auto& rhs) {
            if (*lhs.first != *rhs.first) {
                return *lhs.first < *rhs.first;
            }
            return EvolutionText::less(lhs.second, rhs.second);
        });
        for (std::size_t index = 0; index < keyed.size(); ++index) {
            species[index] = std::move(keyed[index].second);
        }
    }

    std::vector<Species> roots()
    {
        std::vector<Species> roots;
        for (const auto& species : m_species) {
            if (m_parent.count(species) || m_ambiguous.count(species)) {
                continue;
            }
            const auto& cards = m_buckets.at(species);
            // One card is enough to make a root: single-species, with no evolves-from name and not
            // printed as stage 1 or 2. A missing stage also qualifies, so basics without a
            // readable stage are kept.
            if (std::any_of(cards.begin(), cards.end(), [&](std::size_t card) {
                    const auto& facts = m_facts[card];
                    return facts.single && facts.blankEvolvesFrom && facts.stage != CardEvolutionStage::stage1 &&
                           facts.stage != CardEvolutionStage::stage2;
                })) {
                roots.push_back(species);
            }
        }
        sortSpecies(roots);
        return roots;
    }

    // The children of `parent` at `depth` whose own cards name `parent`, in species order.
    std::vector<Species> childrenAt(const Species& parent, int wantedDepth)
    {
        std::vector<Species> children;
        const auto found = m_children.find(parent);
        if (found == m_children.end()) {
            return children;
        }
        for (const auto& child : found->second) {
            const auto& cards = m_buckets.at(child);
            // The depth counts links from the top of the line, so a child is taken only at the
            // exact stage the caller is filling.
            if (depth(child) == wantedDepth && std::any_of(cards.begin(), cards.end(), [&](std::size_t card) {
                    return m_facts[card].resolvedParent == parent;
                })) {
                children.push_back(child);
            }
        }
        sortSpecies(children);
        return children;
    }

    // Adds one family per path. If basic B leads to S and T, and S leads to U and V, the result is
    // B-S-U, B-S-V and B-T. A stage 1 with successors gets no separate two-stage family, and a
    // basic without children adds nothing.
    void appendChains(const Species& basic, std::vector<EvolutionFamily>& families)
    {
        for (const auto& stage1 : childrenAt(basic, 1)) {
            const auto stage2s = childrenAt(stage1, 2);
            if (stage2s.empty()) {
                if (auto family = makeFamily({basic, stage1})) {
                    families.push_back(std::move(*family));
                }
                continue;
            }
            for (const auto& stage2 : stage2s) {
                if (auto family = makeFamily({basic, stage1, stage2})) {
                    families.push_back(std::move(*family));
                }
            }
        }
    }

    // Describes a species as a link of this one chain, so the same species can have different
    // nodes in several families.
    EvolutionSpeciesNode makeNode(const std::vector<Species>& chain, std::size_t position, const std::string& familyID)
    {
        const auto& species = chain[position];
        const auto& cards = m_buckets.at(species);
        std::vector<std::string> singleNames;
        for (const auto card : cards) {
            if (m_facts[card].single) {
                singleNames.push_back(m_cards[card].name);
            }
        }
        EvolutionSpeciesNode node;
        node.id = PokemonID(std::string(species));
        node.nationalPokedexID = EvolutionSetChainBuilder::nationalPokedexNumber(node.id);
        // Names come from single-species cards, since a shared card's name covers more than this
        // species. The first card's name is the fallback.
        node.name =
            EvolutionSpeciesTitle::preferred(singleNames, speciesNameOrName(m_cards[cards.front()].name), m_keys);
        node.generation = node.nationalPokedexID >= 1 ? PokemonNameNormalizer::generation(node.nationalPokedexID) : 0;
        node.familyID = familyID;
        if (position > 0) {
            // The lookup cannot fail, because childrenAt reaches a species only through
            // m_children, which chooseParents fills together with m_parent.
            node.evolvesFromID = PokemonID(std::string(m_parent.at(species)));
        }
        if (position + 1 < chain.size()) {
            // Only the successor in this chain is listed; siblings on other branches appear in
            // their own families.
            node.childIDs = {PokemonID(std::string(chain[position + 1]))};
        }
        node.depth = static_cast<std::int64_t>(position);
        node.stageLabel = EvolutionStageLabel::stage(node.depth);
        return node;
    }

    // Builds the family for one path, or nothing if a species on it has no single-species card.
    std::optional<EvolutionFamily> makeFamily(const std::vector<Species>& chain)
    {
        for (const auto& species : chain) {
            const auto& cards = m_buckets.at(species);
            if (std::none_of(cards.begin(), cards.end(), [&](std::size_t card) { return m_facts[card].single; })) {
                return std::nullopt;
            }
        }
        EvolutionFamily family;
        // The id spells out the set and the whole path, which keeps branches of one basic apart:
        // set "x" with species "a" and "b" gives "set.x.a.b". It must be complete before the nodes
        // are made, as each node stores it.
        family.id = "set." + m_setID.rawValue();
        for (const auto species : chain) {
            family.id += '.';
            family.id += species;
        }
        for (std::size_t position = 0; position < chain.size(); ++position) {
            family.members.push_back(makeNode(chain, position, family.id));
        }
        family.isLinear = true;
        family.longestChainLength = static_cast<std::int64_t>(chain.size());
        family.source = EvolutionRelationshipSource::catalog;
        family.setID = m_setID;
        // If the basic's cards carry different series, the smallest id in text order is used, so
        // card order does not affect the result.
        for (const auto card : m_buckets.at(chain.front())) {
            const auto& series = m_cards[card].seriesID;
            if (!family.seriesID || EvolutionText::less(series.rawValue(), family.seriesID->rawValue())) {
                family.seriesID = series;
            }
        }
        return family;
    }

    const SetID& m_setID;
    std::span<const EvolutionCardRecord> m_cards;
    const Aliases& m_aliases;
    EvolutionNameKeys& m_keys;
    // Runs parallel to m_cards, entry by entry.
    std::vector<CardFacts> m_facts;
    std::vector<Species> m_species;
    std::unordered_map<Species, std::vector<std::size_t>> m_buckets;
    // Single-species cards with a species, by the brief key of their name.
    std::unordered_map<std::string_view, std::vector<std::size_t>> m_namesakes;
    std::unordered_map<Species, Species> m_parent;
    std::unordered_map<Species, std::vector<Species>> m_children;
    std::unordered_set<Species> m_ambiguous;
    std::unordered_map<Species, std::string> m_titles;
};

// Lays the sets out one after another, so each set is one unbroken run, which families relies on
// to slice them.
std::vector<EvolutionCardRecord> prepared(const std::vector<EvolutionCardRecord>& cards, const Aliases& aliases,
                                          EvolutionNameKeys& keys)
{
    std::vector<EvolutionCardRecord> result;
    result.reserve(cards.size());
    for (const auto& [setID, members] : cardsBySet(cards)) {
        const auto start = result.size();
        for (const auto index : members) {
            result.push_back(cards[index]);
        }
        // The span covers only the set just copied, so equal names in different sets are settled
        // independently.
        prepareIdentities(std::span(result).subspan(start), aliases, keys);
    }
    return result;
}

} // namespace

// Zero also covers a missing number, trailing characters as in "25a", and a value too large for
// the type.
std::int64_t EvolutionSetChainBuilder::nationalPokedexNumber(const PokemonID& id)
{
    constexpr std::string_view prefix = "pokemon.national.";
    std::string_view text = id.rawValue();
    if (!text.starts_with(prefix)) {
        return 0;
    }
    text.remove_prefix(prefix.size());
    // from_chars accepts a leading minus but not a plus, so the plus is removed first and "+25"
    // gives 25.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return number;
}

std::vector<EvolutionCardFact> EvolutionSetChainBuilder::facts(const std::vector<EvolutionCardRecord>& cards)
{
    std::vector<EvolutionCardFact> facts;
    facts.reserve(cards.size());
    for (const auto& card : cards) {
        EvolutionCardFact fact;
        fact.pokemonID = card.pokemonID;
        fact.nationalPokedexID = nationalPokedexNumber(card.pokemonID);
        fact.storedSpeciesName = speciesNameOrName(card.name);
        fact.cardName = card.name;
        fact.evolveFrom = card.evolvesFrom;
        fact.supertype = "Pokemon";
        // Two stands for more than one here; the card record says only whether there are several
        // species, not how many.
        fact.linkedSpeciesCount = card.isMultiSpecies ? 2 : 1;
        facts.push_back(std::move(fact));
    }
    return facts;
}

std::vector<EvolutionCardRecord> EvolutionSetChainBuilder::preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                                         const Aliases& aliases)
{
    EvolutionNameKeys keys;
    return prepared(cards, aliases, keys);
}

std::vector<EvolutionFamily> EvolutionSetChainBuilder::families(const std::vector<EvolutionCardRecord>& cards)
{
    // Aliases are drawn from the cards as given, across all sets, because preparing the cards
    // already needs the table.
    const auto aliases = EvolutionGraphBuilder::aliases(facts(cards));
    EvolutionNameKeys keys;
    const auto preparedCards = prepared(cards, aliases, keys);
    std::vector<EvolutionFamily> families;
    std::size_t start = 0;
    while (start < preparedCards.size()) {
        auto end = start;
        // Uses the same text equality that grouped the sets, so differently encoded spellings of
        // one set id stay in one run.
        while (end < preparedCards.size() &&
               EvolutionText::equal(preparedCards[end].setID.rawValue(), preparedCards[start].setID.rawValue())) {
            ++end;
        }
        const auto setCards = std::span(preparedCards).subspan(start, end - start);
        // SetChains keeps a reference to the set id, so it needs a named value that lives until
        // build returns.
        const auto setID = preparedCards[start].setID;
        auto chains = SetChains(setID, setCards, aliases, keys).build();
        std::move(chains.begin(), chains.end(), std::back_inserter(families));
        start = end;
    }
    // Sorts pairs of key and index rather than the families themselves. The comparison still reads
    // family ids by index, so families may be moved out only after the sort.
    std::vector<std::pair<const std::string*, std::size_t>> rootNames;
    rootNames.reserve(families.size());
    const std::string unnamed;
    for (std::size_t index = 0; index < families.size(); ++index) {
        const auto root = families[index].root();
        rootNames.emplace_back(&keys.sortKey(root ? root->name : unnamed), index);
    }
    std::stable_sort(rootNames.begin(), rootNames.end(), [&](const auto& lhs, const auto& rhs) {
        if (*lhs.first != *rhs.first) {
            return *lhs.first < *rhs.first;
        }
        return EvolutionText::less(families[lhs.second].id, families[rhs.second].id);
    });
    std::vector<EvolutionFamily> ordered;
    ordered.reserve(families.size());
    for (const auto& entry : rootNames) {
        ordered.push_back(std::move(families[entry.second]));
    }
    return ordered;
}

} // namespace tessavane

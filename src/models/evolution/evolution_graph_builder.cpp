/*
 * Turns card facts into species records linked to the species they evolve from. The passes run in
 * a fixed order, each reading what earlier ones left in the members: names vote for the species
 * that owns them, owned names turn a card's evolves-from text into votes for a parent, and those
 * votes become at most one parent per child. Species joined by such links share a family
 * identifier and get titles chosen from their card names. A link the votes leave undecided is
 * dropped and counted as unresolved.
 */
#include "models/evolution/evolution_graph_builder.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "models/catalog/pokemon_species.h"
#include "models/evolution/evolution_name_keys.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

using Counts = std::map<std::string, std::int64_t>;

// Counts the blanks between words, so it expects a non-empty key with single blanks; an empty key
// would count as one word.
std::int64_t evolutionGraphBuilderWordCount(std::string_view key)
{
    return static_cast<std::int64_t>(std::count(key.begin(), key.end(), ' ')) + 1;
}

// One build over one list of facts. The list is held by reference and must outlive the object.
// Both run and aliasesOnly move their result out, so an object serves a single call.
class GraphBuild {
public:
    explicit GraphBuild(const std::vector<EvolutionCardFact>& facts)
        : m_facts(facts)
    {
    }

    EvolutionBuildResult run()
    {
        gatherNamesAndSupport();
        resolveAliases();
        gatherCandidateParents();
        chooseParents();
        buildSpeciesRecords();
        m_result.families = EvolutionFamily::make(m_result.species);
        return std::move(m_result);
    }

    std::map<std::string, PokemonID> aliasesOnly()
    {
        gatherNamesAndSupport();
        resolveAliases();
        return std::move(m_result.aliases);
    }

private:
    static bool isPokemonFact(const EvolutionCardFact& fact)
    {
        return EvolutionText::folded(fact.supertype) == "pokemon";
    }

    // A card's name and evolves-from text count as votes for one species, so a card linked to none
    // or to several cannot take part. The number must be positive because it orders the species
    // and goes into the family identifier.
    static bool isEligible(const EvolutionCardFact& fact)
    {
        return isPokemonFact(fact) && fact.linkedSpeciesCount == 1 && fact.nationalPokedexID > 0;
    }

    void addSupport(const std::string& key, const PokemonID& owner)
    {
        // Without this test, names that leave no key would all vote on one shared empty key.
        if (!key.empty()) {
            ++m_support[key][owner.rawValue()];
        }
    }

    void gatherNamesAndSupport()
    {
        std::unordered_set<PokemonID> seen;
        for (const auto& fact : m_facts) {
            if (!isEligible(fact)) {
                continue;
            }
            m_dexByID[fact.pokemonID] = fact.nationalPokedexID;
            const auto cardName = Text::trimmed(fact.cardName);
            if (!cardName.empty()) {
                m_cardNames[fact.pokemonID].push_back(cardName);
            }
            addSupport(m_keys.alias(fact.cardName), fact.pokemonID);
            // Each eligible card votes with its own name, but the stored species name votes once
            // per species, from the first eligible card met. Otherwise a species with many cards
            // would multiply the weight of that one stored name.
            if (seen.insert(fact.pokemonID).second) {
                const auto storedName = Text::trimmed(fact.storedSpeciesName);
                if (!storedName.empty()) {
                    m_storedNames[fact.pokemonID] = storedName;
                }
                addSupport(m_keys.alias(fact.storedSpeciesName), fact.pokemonID);
            }
        }
    }

    void resolveAliases()
    {
        for (const auto& [key, counts] : m_support) {
            // A key with divided votes gets no entry, so later passes treat it like an unknown
            // name.
            if (const auto owner = EvolutionAliasConfidence::owner(counts)) {
                m_result.aliases.emplace(key, *owner);
            }
        }
    }

    std::optional<PokemonID> alias(const std::string& key) const
    {
        const auto found = m_result.aliases.find(key);
        return found == m_result.aliases.end() ? std::nullopt : std::optional(found->second);
    }

    void gatherCandidateParents()
    {
        for (const auto& fact : m_facts) {
            if (!isPokemonFact(fact) || !fact.evolveFrom || Text::isBlank(*fact.evolveFrom)) {
                continue;
            }
            // The card names an ancestor but has no single species to attach it to, so the link is
            // counted as lost.
            if (!isEligible(fact)) {
                ++m_result.unresolvedCount;
                continue;
            }
            // The card's name belongs to another species than the one it is filed under, so its
            // evolves-from text may describe that other species and is not used. A name without an
            // owner is no contradiction and passes.
            if (const auto cardOwner = alias(m_keys.alias(fact.cardName)); cardOwner && *cardOwner != fact.pokemonID) {
                ++m_result.unresolvedCount;
                ++m_result.disregardedIdentityCount;
                continue;
            }
            const auto parent = alias(m_keys.alias(Text::trimmed(*fact.evolveFrom)));
            // A species cannot be its own parent, and the parent must have a known number. Each
            // accepted card adds one vote, so three cards naming the same parent give it a count
            // of 3.
            if (parent && *parent != fact.pokemonID && m_dexByID.count(*parent)) {
                ++m_candidates[fact.pokemonID][parent->rawValue()];
            } else {
                ++m_result.unresolvedCount;
            }
        }
    }

    // Orders by number, with unknown numbers last and equal numbers settled by identifier. This
    // keeps results apart from the iteration order of the hash maps.
    bool lessByNumber(const PokemonID& lhs, const PokemonID& rhs) const
    {
        const auto number = [&](const PokemonID& id) {
            const auto found = m_dexByID.find(id);
            return found == m_dexByID.end() ? std::numeric_limits<std::int64_t>::max() : found->second;
        };
        const auto left = number(lhs);
        const auto right = number(rhs);
        return left != right ? left < right : EvolutionText::less(lhs.rawValue(), rhs.rawValue());
    }

    // Walks from the proposed parent up the links accepted so far; each species has at most one
    // parent, so there is a single path. With B linked to A, proposing B as the parent of A goes
    // from B to A, meets the child and returns true. The visited set ends the walk on a repeated
    // species.
    bool introducesCycle(const PokemonID& child, const PokemonID& parent) const
    {
        std::unordered_set<PokemonID> visited;
        auto current = parent;
        while (true) {
            if (current == child || !visited.insert(current).second) {
                return true;
            }
            const auto next = m_edges.find(current);
            if (next == m_edges.end()) {
                return false;
            }
            current = next->second;
        }
    }

    void chooseParents()
    {
        std::vector<PokemonID> children;
        for (const auto& entry : m_candidates) {
            children.push_back(entry.first);
        }
        // The order decides which link survives in a loop. If species 1 and 2 each name the other,
        // 1 is handled first and gets 2 as its parent; the link from 2 to 1 would then close a
        // cycle and is refused.
        std::sort(children.begin(), children.end(),
                  [&](const PokemonID& lhs, const PokemonID& rhs) { return lessByNumber(lhs, rhs); });
        for (const auto& child : children) {
            const auto winner = uniqueWinner(m_candidates.at(child));
            if (!winner || introducesCycle(child, *winner)) {
                // Counts one per child species here, whereas gatherCandidateParents counts one per
                // card.
                ++m_result.unresolvedCount;
                continue;
            }
            m_edges.emplace(child, *winner);
        }
    }

    // The identifier with the highest count, or none on a tie for it. Counts 2, 2, 3 give the
    // third, because a new best clears the tie mark; counts 2, 3, 3 give none.
    static std::optional<PokemonID> uniqueWinner(const Counts& counts)
    {
        std::int64_t best = -1;
        std::optional<std::string> winner;
        bool tied = false;
        for (const auto& [id, count] : counts) {
            if (count > best) {
                best = count;
                winner = id;
                tied = false;
            } else if (count == best) {
                tied = true;
            }
        }
        if (!winner || tied) {
            return std::nullopt;
        }
        return PokemonID(*winner);
    }

    // Groups species by their links, whatever the direction, with a union-find. Just species that
    // have a link enter the table, so a species without parent or child is in no group and gets no
    // record.
    std::vector<std::vector<PokemonID>> connectedComponents() const
    {
        std::unordered_map<PokemonID, PokemonID> representative;
        const auto find = [&](const PokemonID& species) {
            if (!representative.count(species)) {
                representative.emplace(species, species);
                return species;
            }
            auto root = species;
            while (representative.at(root) != root) {
                root = representative.at(root);
            }
            // Points each species on the path straight at the root, which shortens later searches.
            // The next step is read before its entry is overwritten.
            for (auto current = species; current != root;) {
                auto next = representative.at(current);
                representative[current] = root;
                current = next;
            }
            return root;
        };
        for (const auto& [child, parent] : m_edges) {
            const auto childRoot = find(child);
            const auto parentRoot = find(parent);
            if (childRoot != parentRoot) {
                representative[parentRoot] = childRoot;
            }
        }
        std::unordered_map<PokemonID, std::vector<PokemonID>> groups;
        for (const auto& entry : representative) {
            // All species are in the table by now, so find rewrites existing values and inserts
            // nothing, which keeps this iteration valid.
            groups[find(entry.first)].push_back(entry.first);
        }
        std::vector<std::vector<PokemonID>> components;
        for (auto& [root, members] : groups) {
            if (members.size() > 1) {
                components.push_back(std::move(members));
            }
        }
        return components;
    }

    std::int64_t numberOf(const PokemonID& id) const
    {
        const auto found = m_dexByID.find(id);
        return found == m_dexByID.end() ? 0 : found->second;
    }

    void buildSpeciesRecords()
    {
        for (auto& members : connectedComponents()) {
            // Members arrive in hash order; sorting gives the records of a family a fixed order.
            std::sort(members.begin(), members.end(),
                      [&](const PokemonID& lhs, const PokemonID& rhs) { return lessByNumber(lhs, rhs); });
            std::optional<std::int64_t> lowest;
            for (const auto& member : members) {
                if (const auto found = m_dexByID.find(member); found != m_dexByID.end()) {
                    lowest = std::min(lowest.value_or(found->second), found->second);
                }
            }
            char familyID[32];
            // The lowest number in the group names the family, padded to at least three digits: 4
            // gives "evolution.004" and 1025 gives "evolution.1025". The prefix, 19 digits and the
            // terminator take 30 characters, so the buffer holds any positive 64-bit number.
            std::snprintf(familyID, sizeof familyID, "evolution.%03lld", static_cast<long long>(lowest.value_or(0)));
            for (const auto& member : members) {
                EvolutionSpeciesRecord record;
                record.id = member;
                record.nationalPokedexID = numberOf(member);
                const auto names = m_cardNames.find(member);
                const auto stored = m_storedNames.find(member);
                record.name = EvolutionSpeciesTitle::preferred(
                    names == m_cardNames.end() ? std::vector<std::string>{} : names->second,
                    stored == m_storedNames.end() ? std::string() : stored->second, m_keys);
                record.generation = PokemonNameNormalizer::generation(record.nationalPokedexID);
                record.familyID = familyID;
                // A member without a link is the root of its family and keeps its parent field as
                // constructed.
                if (const auto parent = m_edges.find(member); parent != m_edges.end()) {
                    record.evolvesFromID = parent->second;
                }
                m_result.species.push_back(std::move(record));
            }
        }
    }

    const std::vector<EvolutionCardFact>& m_facts;
    EvolutionNameKeys m_keys;
    EvolutionBuildResult m_result;
    std::unordered_map<PokemonID, std::int64_t> m_dexByID;
    std::unordered_map<PokemonID, std::vector<std::string>> m_cardNames;
    std::unordered_map<PokemonID, std::string> m_storedNames;
    // Votes by name key, then by species identifier.
    std::map<std::string, Counts> m_support;
    std::unordered_map<PokemonID, Counts> m_candidates;
    // Child to parent. Links are added and not replaced, which introducesCycle relies on when it
    // checks a new one against those already accepted.
    std::unordered_map<PokemonID, PokemonID> m_edges;
};

} // namespace

std::string EvolutionAlias::key(std::string_view name)
{
    // The species name is taken from the text as written; folding and collapsing follow, so blanks
    // left by the earlier steps do not make two keys differ.
    return EvolutionText::collapsedWords(EvolutionText::folded(PokemonNameNormalizer::speciesName(name)));
}

std::optional<PokemonID> EvolutionAliasConfidence::owner(const std::map<std::string, std::int64_t>& countsBySpecies)
{
    std::vector<std::pair<std::string, std::int64_t>> entries(countsBySpecies.begin(), countsBySpecies.end());
    if (entries.empty()) {
        return std::nullopt;
    }
    // The map is in identifier order already; a stable sort by count keeps it for ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& lhs, const auto& rhs) { return lhs.second > rhs.second; });
    if (entries.size() == 1) {
        return PokemonID(entries.front().first);
    }
    const auto first = entries[0].second;
    const auto runnerUp = entries[1].second;
    // A sole claimant owns the name whatever its count. Against a rival it needs at least 4 votes
    // and three times the runner-up: 4 to 1 is enough, 3 to 1 is too few votes, and 5 to 2 falls
    // short of 6. Further entries cannot exceed the runner-up, so they need no test.
    if (runnerUp == 0 || (first >= 4 && first >= 3 * runnerUp)) {
        return PokemonID(entries.front().first);
    }
    return std::nullopt;
}

std::string EvolutionSpeciesTitle::preferred(const std::vector<std::string>& cardNames, const std::string& fallback)
{
    EvolutionNameKeys keys;
    // The title is returned as its own string, so the local keys may go out of scope.
    return preferred(cardNames, fallback, keys);
}

// Picks a key first and then the most frequent spelling of that key, so variants in writing do not
// split the vote. The views point into the parts that titlePart returns, which must stay in place
// until the title is copied at the end.
std::string EvolutionSpeciesTitle::preferred(const std::vector<std::string>& cardNames, const std::string& fallback,
                                             EvolutionNameKeys& keys)
{
    // Few names per species: small sorted lists beat maps here.
    std::vector<std::pair<std::string_view, std::int64_t>> keyCounts;
    std::vector<std::pair<std::pair<std::string_view, std::string_view>, std::int64_t>> writtenForms;
    const auto count = [](auto& list, const auto& value) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == value; });
        if (found == list.end()) {
            list.emplace_back(value, 1);
        } else {
            ++found->second;
        }
    };
    for (const auto& cardName : cardNames) {
        const auto& part = keys.titlePart(cardName);
        if (part.key.empty()) {
            continue;
        }
        count(keyCounts, std::string_view(part.key));
        count(writtenForms, std::pair<std::string_view, std::string_view>(part.key, part.writtenForm));
    }
    // The fallback is used only when no card name gives a key.
    if (keyCounts.empty()) {
        return fallback;
    }
    std::sort(keyCounts.begin(), keyCounts.end());
    std::vector<std::pair<std::string_view, std::int64_t>> pool;
    // One-word keys seen at least twice come before longer ones, however frequent: "pikachu" with
    // 2 beats "dark pikachu" with 5. If there is no such key, all keys compete.
    std::copy_if(keyCounts.begin(), keyCounts.end(), std::back_inserter(pool), [](const auto& entry) {
        return entry.first.find(' ') == std::string_view::npos && entry.second >= 2;
    });
    if (pool.empty()) {
        pool = keyCounts;
    }
    // The pool is in text order, so the first of equals wins.
    auto best = pool.front();
    for (const auto& entry : pool) {
        // With one card each, "dark pikachu" comes first in text order, but "pikachu" replaces it
        // because it has fewer words at the same count.
        if (entry.second > best.second ||
            (entry.second == best.second &&
             evolutionGraphBuilderWordCount(entry.first) < evolutionGraphBuilderWordCount(best.first))) {
            best = entry;
        }
    }
    std::sort(writtenForms.begin(), writtenForms.end());
    std::string_view title;
    std::int64_t titleCount = 0;
    for (const auto& [form, formCount] : writtenForms) {
        // The strict comparison keeps the first spelling in text order when counts are equal. The
        // chosen key was counted together with a spelling, so at least one entry matches.
        if (form.first == best.first && formCount > titleCount) {
            title = form.second;
            titleCount = formCount;
        }
    }
    return std::string(title);
}

std::map<std::string, PokemonID> EvolutionGraphBuilder::aliases(const std::vector<EvolutionCardFact>& facts)
{
    return GraphBuild(facts).aliasesOnly();
}

EvolutionBuildResult EvolutionGraphBuilder::build(const std::vector<EvolutionCardFact>& facts)
{
    return GraphBuild(facts).run();
}

} // namespace tessavane

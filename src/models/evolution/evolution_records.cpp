/*
 * Turns a flat list of species records into families with resolved links, depths and a fixed
 * order. Records are first grouped by family id; each group then becomes one family, in which
 * parent links are checked, children are collected and each member's depth is found by walking up
 * its parents. Root choice and the final ordering of families rest on those depths, so they come
 * last. Stable sorts leave the input order to settle what the comparisons do not.
 */
#include "models/evolution/evolution_records.h"

#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {
namespace {

using Records = std::vector<EvolutionSpeciesRecord>;

// Counts the links from a species up to a member without a parent. The visited set, which starts
// with the species itself, ends the walk if the links form a loop: with A under B and B under A, A
// gets depth 1, as the step back to A is not counted.
std::int64_t depthOf(const PokemonID& species, const std::unordered_map<PokemonID, PokemonID>& parentOf)
{
    std::unordered_set<PokemonID> visited{species};
    std::int64_t depth = 0;
    auto current = species;
    for (auto parent = parentOf.find(current); parent != parentOf.end(); parent = parentOf.find(current)) {
        if (!visited.insert(parent->second).second) {
            break;
        }
        ++depth;
        current = parent->second;
    }
    return depth;
}

EvolutionFamily makeFamily(const std::string& id, const Records& records)
{
    std::unordered_set<PokemonID> known;
    std::unordered_map<PokemonID, std::int64_t> firstNumber;
    for (const auto& record : records) {
        known.insert(record.id);
        // For a repeated id emplace keeps the number of the first record.
        firstNumber.emplace(record.id, record.nationalPokedexID);
    }
    std::unordered_map<PokemonID, PokemonID> parentOf;
    std::unordered_map<PokemonID, std::vector<PokemonID>> childrenOf;
    for (const auto& record : records) {
        const auto& parent = record.evolvesFromID;
        // A parent counts only if it is another species in the same group. Otherwise the link is
        // dropped and the node becomes a root with no evolvesFromID, even though its record names
        // one.
        if (parent && known.count(*parent) && *parent != record.id) {
            parentOf.emplace(record.id, *parent);
            childrenOf[*parent].push_back(record.id);
        }
    }
    for (auto& [parent, children] : childrenOf) {
        std::stable_sort(children.begin(), children.end(), [&](const PokemonID& lhs, const PokemonID& rhs) {
            // Each child came from a record, so its number is present and the lookup inserts
            // nothing.
            return firstNumber[lhs] < firstNumber[rhs];
        });
    }

    EvolutionFamily family;
    family.id = id;
    for (const auto& record : records) {
        EvolutionSpeciesNode node;
        node.id = record.id;
        node.nationalPokedexID = record.nationalPokedexID;
        node.name = record.name;
        node.generation = record.generation;
        node.familyID = id;
        if (const auto parent = parentOf.find(record.id); parent != parentOf.end()) {
            node.evolvesFromID = parent->second;
        }
        if (const auto children = childrenOf.find(record.id); children != childrenOf.end()) {
            node.childIDs = children->second;
        }
        // Needs the finished parentOf, since a parent's record may be listed after its child's.
        node.depth = depthOf(record.id, parentOf);
        node.stageLabel = EvolutionStageLabel::stage(node.depth);
        family.members.push_back(std::move(node));
    }
    std::stable_sort(family.members.begin(), family.members.end(),
                     [](const EvolutionSpeciesNode& lhs, const EvolutionSpeciesNode& rhs) {
                         if (lhs.depth != rhs.depth) {
                             return lhs.depth < rhs.depth;
                         }
                         if (lhs.nationalPokedexID != rhs.nationalPokedexID) {
                             return lhs.nationalPokedexID < rhs.nationalPokedexID;
                         }
                         return EvolutionText::less(lhs.name, rhs.name);
                     });
    const auto roots = std::count_if(family.members.begin(), family.members.end(),
                                     [](const EvolutionSpeciesNode& node) { return !node.evolvesFromID; });
    const auto branches = std::any_of(family.members.begin(), family.members.end(),
                                      [](const EvolutionSpeciesNode& node) { return node.childIDs.size() >= 2; });
    // A chain has one root and no member with two children. Two unlinked species have two roots
    // and a closed loop has none, so neither is linear.
    family.isLinear = roots == 1 && !branches;
    std::int64_t deepest = 0;
    for (const auto& member : family.members) {
        deepest = std::max(deepest, member.depth);
    }
    // Counts members, not links: depths 0, 1 and 2 give 3, and a lone species gives 1.
    family.longestChainLength = deepest + 1;
    return family;
}

} // namespace

std::optional<EvolutionSpeciesNode> EvolutionFamily::root() const
{
    if (members.empty()) {
        return std::nullopt;
    }
    // Scans every member instead of relying on the order makeFamily leaves, as members is public.
    // The strict comparisons keep the earlier member on a tie.
    const EvolutionSpeciesNode* candidate = &members.front();
    for (const auto& member : members) {
        if (member.depth < candidate->depth ||
            (member.depth == candidate->depth && member.nationalPokedexID < candidate->nationalPokedexID)) {
            candidate = &member;
        }
    }
    return *candidate;
}

std::vector<EvolutionFamily> EvolutionFamily::make(const std::vector<EvolutionSpeciesRecord>& records)
{
    // Keeps the ids in order of first appearance, because the map iterates by id. That order
    // matters only where neither root number nor id separates two families.
    std::vector<std::string> order;
    std::map<std::string, Records> groups;
    for (const auto& record : records) {
        auto [group, inserted] = groups.try_emplace(record.familyID);
        if (inserted) {
            order.push_back(record.familyID);
        }
        group->second.push_back(record);
    }
    std::vector<EvolutionFamily> families;
    for (const auto& id : order) {
        families.push_back(makeFamily(id, groups[id]));
    }
    const auto rootNumber = [](const EvolutionFamily& family) {
        const auto root = family.root();
        // A family without members has no root and sorts last.
        return root ? root->nationalPokedexID : std::numeric_limits<std::int64_t>::max();
    };
    std::stable_sort(families.begin(), families.end(), [&](const EvolutionFamily& lhs, const EvolutionFamily& rhs) {
        const auto left = rootNumber(lhs);
        const auto right = rootNumber(rhs);
        return left != right ? left < right : EvolutionText::less(lhs.id, rhs.id);
    });
    return families;
}

} // namespace tessavane

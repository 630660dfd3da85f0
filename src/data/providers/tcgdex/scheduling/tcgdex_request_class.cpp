/*
 * Sorts request paths into classes and gives each class its names and its pacing lane. A path is
 * split into lower-case components, the resource name is picked out of them, and that name, for
 * sets together with whether something follows it, decides the class. The names and lanes come
 * from two constant tables that are indexed by enum value. A path that matches nothing lands in
 * the class `other` instead of failing.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"

#include "data/providers/tcgdex/client/tcgdex_endpoint.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {
namespace {

struct ClassRow {
    TCGdexRequestClass requestClass;
    std::string_view raw;
    std::string_view metrics;
    std::string_view label;
    TCGdexSpacingLane lane;
};

// Rows must stand in the order of the enum's values, because row() uses the value as the index. A
// new class needs its row at the same position, or the classes after it get the wrong names and
// lane.
constexpr std::array<ClassRow, 6> classRows{{
    {TCGdexRequestClass::taxonomy, "taxonomy", "taxonomy", "Taxonomy", TCGdexSpacingLane::taxonomy},
    {TCGdexRequestClass::series, "series", "series", "Series", TCGdexSpacingLane::series},
    {TCGdexRequestClass::setList, "setList", "sets", "Set", TCGdexSpacingLane::set},
    {TCGdexRequestClass::setDetail, "setDetail", "sets", "Set", TCGdexSpacingLane::set},
    {TCGdexRequestClass::card, "card", "cards", "Card", TCGdexSpacingLane::card},
    {TCGdexRequestClass::other, "other", "other", "Other", TCGdexSpacingLane::other},
}};

struct LaneRow {
    TCGdexSpacingLane lane;
    std::string_view raw;
    std::string_view metrics;
};

// Same rule as for the class table: the row order is the order of TCGdexSpacingLane.
constexpr std::array<LaneRow, 5> laneRows{{
    {TCGdexSpacingLane::taxonomy, "taxonomy", "taxonomy"},
    {TCGdexSpacingLane::series, "series", "series"},
    {TCGdexSpacingLane::set, "set", "sets"},
    {TCGdexSpacingLane::card, "card", "cards"},
    {TCGdexSpacingLane::other, "other", "other"},
}};

const ClassRow& row(TCGdexRequestClass requestClass)
{
    return classRows[static_cast<std::size_t>(requestClass)];
}

const LaneRow& row(TCGdexSpacingLane lane)
{
    return laneRows[static_cast<std::size_t>(lane)];
}

// Built from the endpoint's own list on first use, so a taxonomy resource added there is
// recognised here too. Initialising a local static is thread-safe, and afterwards the set is only
// read.
const std::unordered_set<std::string>& taxonomyResources()
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> result;
        for (const auto resource : TCGdexEndpoint::allTaxonomyResources()) {
            result.emplace(TCGdexEndpoint::rawValue(resource));
        }
        return result;
    }();
    return names;
}

bool isKnownResource(const std::string& component)
{
    return component == "sets" || component == "cards" || component == "series" ||
           taxonomyResources().contains(component);
}

struct tcgdexRequestClassResource {
    std::string name;
    bool hasIdentifier = false;
};

// Finds the resource name and whether a component follows it. "/v2/en/cards/swsh1-1" has three
// components after "v2", so the name is "cards" with an identifier; "/v2/en/sets" has two, so
// "sets" comes without one.
std::optional<tcgdexRequestClassResource> resource(const std::vector<std::string>& components)
{
    const auto version = std::find(components.begin(), components.end(), "v2");
    if (version != components.end()) {
        const auto following = static_cast<std::size_t>(components.end() - version - 1);
        // The component right after "v2" is skipped and the next is taken as the name without
        // checking it, so an unknown name there ends as `other` even if a known one follows later.
        if (following >= 2) {
            return tcgdexRequestClassResource{*(version + 2), following >= 3};
        }
    }
    // Used for paths without "v2" or with too little behind it, such as "/sets/swsh1": the first
    // known name counts.
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (isKnownResource(components[index])) {
            return tcgdexRequestClassResource{components[index], index + 1 < components.size()};
        }
    }
    return std::nullopt;
}

} // namespace

const std::array<TCGdexSpacingLane, 5>& allTCGdexSpacingLanes()
{
    static constexpr std::array<TCGdexSpacingLane, 5> all{TCGdexSpacingLane::taxonomy, TCGdexSpacingLane::series,
                                                          TCGdexSpacingLane::set, TCGdexSpacingLane::card,
                                                          TCGdexSpacingLane::other};
    return all;
}

std::string_view rawValue(TCGdexRequestClass requestClass)
{
    return row(requestClass).raw;
}

std::string_view metricsName(TCGdexRequestClass requestClass)
{
    return row(requestClass).metrics;
}

std::string_view inspectorLabel(TCGdexRequestClass requestClass)
{
    return row(requestClass).label;
}

TCGdexSpacingLane spacingLane(TCGdexRequestClass requestClass)
{
    return row(requestClass).lane;
}

// Matches the raw column only: "setList" is found, while the metrics name "sets" gives none.
std::optional<TCGdexRequestClass> tcgdexRequestClassFromRawValue(std::string_view text)
{
    for (const auto& entry : classRows) {
        if (entry.raw == text) {
            return entry.requestClass;
        }
    }
    return std::nullopt;
}

std::string_view rawValue(TCGdexSpacingLane lane)
{
    return row(lane).raw;
}

std::string_view metricsName(TCGdexSpacingLane lane)
{
    return row(lane).metrics;
}

std::optional<TCGdexSpacingLane> tcgdexSpacingLaneFromRawValue(std::string_view text)
{
    for (const auto& entry : laneRows) {
        if (entry.raw == text) {
            return entry.lane;
        }
    }
    return std::nullopt;
}

namespace TCGdexRequestClassifier {

TCGdexRequestClass classify(std::string_view path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // `<=` lets the final round run with start at the path's end; end + 1 then steps past it and
    // stops the loop, also for an empty path.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        // Skips empty components, so doubled, leading and trailing slashes do not count:
        // "/v2/en/sets/" is still the set list, not a set's detail.
        if (end > start) {
            std::string component(path.substr(start, end - start));
            for (auto& character : component) {
                // Lowers ASCII letters only, independent of the locale, so "/V2/en/Sets" is
                // classed like "/v2/en/sets".
                if (character >= 'A' && character <= 'Z') {
                    character = static_cast<char>(character - 'A' + 'a');
                }
            }
            components.push_back(std::move(component));
        }
        start = end + 1;
    }
    const auto found = resource(components);
    if (!found) {
        return TCGdexRequestClass::other;
    }
    if (found->name == "sets") {
        return found->hasIdentifier ? TCGdexRequestClass::setDetail : TCGdexRequestClass::setList;
    }
    if (found->name == "cards") {
        return TCGdexRequestClass::card;
    }
    if (found->name == "series") {
        return TCGdexRequestClass::series;
    }
    // Needed although the resource was found, because a name taken by its position after "v2" has
    // not been checked against the known ones.
    if (taxonomyResources().contains(found->name)) {
        return TCGdexRequestClass::taxonomy;
    }
    return TCGdexRequestClass::other;
}

TCGdexRequestClass classifyURL(std::string_view url)
{
    return classify(TCGdexURL::path(url));
}

} // namespace TCGdexRequestClassifier

} // namespace tessavane

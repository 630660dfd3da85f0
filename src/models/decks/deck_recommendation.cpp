/*
 * Supplies the stored names of the recommendation enums, turns a number back into a missing-card
 * limit and forms the id of a missing card. The name tables and the list of limits are fixed data
 * that the functions only read.
 */
#include "models/decks/deck_recommendation.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// These strings are what gets stored, so changing one would leave earlier saved values without a
// match. A new goal needs its own row, since toString looks only here.
constexpr auto goalNames = enumNames<DeckRecommendationGoal>(
    {"recommendation goal"}, {
                                 {DeckRecommendationGoal::bestBuildableNow, "bestBuildableNow"},
                                 {DeckRecommendationGoal::bestCompetitive, "bestCompetitive"},
                                 {DeckRecommendationGoal::closestCompetitive, "closestCompetitive"},
                                 {DeckRecommendationGoal::mostConsistent, "mostConsistent"},
                                 {DeckRecommendationGoal::aggressive, "aggressive"},
                                 {DeckRecommendationGoal::controlDisruption, "controlDisruption"},
                                 {DeckRecommendationGoal::prizeEfficient, "prizeEfficient"},
                                 {DeckRecommendationGoal::beginnerFriendly, "beginnerFriendly"},
                                 {DeckRecommendationGoal::buildAroundCard, "buildAroundCard"},
                             });

constexpr auto poolNames =
    enumNames<DeckCandidatePool>({"candidate pool"}, {
                                                         {DeckCandidatePool::collection, "collection"},
                                                         {DeckCandidatePool::eligibleCatalog, "eligibleCatalog"},
                                                     });

} // namespace

std::string_view toString(DeckRecommendationGoal goal)
{
    return goalNames.toString(goal);
}

std::string_view toString(DeckCandidatePool pool)
{
    return poolNames.toString(pool);
}

const std::array<DeckMissingCardLimit, 6>& allDeckMissingCardLimits()
{
    // Built once on the first call, so the returned reference stays valid for callers. The size 6
    // is also part of the declared return type and must change along with the list.
    static const std::array<DeckMissingCardLimit, 6> cases{DeckMissingCardLimit::none,  DeckMissingCardLimit::one,
                                                           DeckMissingCardLimit::two,   DeckMissingCardLimit::four,
                                                           DeckMissingCardLimit::eight, DeckMissingCardLimit::any};
    return cases;
}

std::optional<DeckMissingCardLimit> deckMissingCardLimitFromValue(std::int64_t value)
{
    // Comparing with the list, not casting the number, keeps out values that have no enumerator: 8
    // gives eight, 3 gives nullopt.
    for (const auto limit : allDeckMissingCardLimits()) {
        if (static_cast<std::int64_t>(limit) == value) {
            return limit;
        }
    }
    return std::nullopt;
}

std::string DeckMissingCard::id() const
{
    // The count is part of the id, so it changes when the number of missing copies does: identity
    // "gi.ab" with 2 missing is "gi.ab.2".
    const auto key = identityID ? identityID->rawValue() : cardID ? cardID->rawValue() : name;
    return key + "." + std::to_string(missing);
}

} // namespace tessavane

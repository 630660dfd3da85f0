/*
 * Checks how a prefetch plan is derived from an ordered list of scan candidates: how many are
 * taken, at which request priority, and what a planned item carries along. The tests build
 * candidates with predictable ids, run the policy on them, and compare a reduced view of rank and
 * priority where the artwork itself does not matter. A rank counts from 1 and is the place in the
 * candidate list, not in the plan, so the two differ once a candidate is left out.
 */
#include "models/artwork/scan_candidate_artwork_prefetch_plan.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// The number makes both the id and the default path unique, so two candidates collide on artwork
// only when the caller passes them the same path. For example, candidate(3) gets the path
// Images/Cards/card.tcgdex.sv1-3/large.webp.
ScanArtworkCandidate candidate(int number, std::string path = {})
{
    const auto id = "card.tcgdex.sv1-" + std::to_string(number);
    ScanArtworkCandidate made{CardID(id), {}};
    made.displayArtwork.catalogRelativePath = path.empty() ? "Images/Cards/" + id + "/large.webp" : path;
    made.displayArtwork.catalogRemoteURL = "https://assets.example/" + id;
    return made;
}

std::vector<ScanArtworkCandidate> five()
{
    return {candidate(1), candidate(2), candidate(3), candidate(4), candidate(5)};
}

struct Planned {
    std::int64_t rank;
    CatalogRequestPriority priority;
};

std::vector<Planned> planned(const ScanCandidateArtworkPrefetchPlan& plan)
{
    std::vector<Planned> out;
    for (const auto& item : plan.items) {
        out.push_back({item.rank, item.priority});
    }
    return out;
}

// Comparing two vectors of Planned needs an element comparison, which a plain struct does not get
// by itself.
bool operator==(const Planned& a, const Planned& b)
{
    return a.rank == b.rank && a.priority == b.priority;
}

TEST(ScanCandidateArtworkPrefetchPolicyTest, TheMatchCategoryDecidesHowManyCandidatesAndAtWhichPriority)
{
    constexpr auto scan = CatalogRequestPriority::scanCandidate;
    constexpr auto interactive = CatalogRequestPriority::interactive;
    struct Case {
        RecognitionMatchCategory category;
        std::vector<ScanArtworkCandidate> candidates;
        std::vector<Planned> expected;
    };
    // Out of five candidates, strong, likely and weak take three, possible and ambiguous take all
    // five with ranks 4 and 5 at interactive priority, and none still takes the first. The last
    // two rows show that a list shorter than the limit, even an empty one, is used as far as it
    // goes.
    const Case cases[] = {
        {RecognitionMatchCategory::strong, five(), {{1, scan}, {2, scan}, {3, scan}}},
        {RecognitionMatchCategory::likely, five(), {{1, scan}, {2, scan}, {3, scan}}},
        {RecognitionMatchCategory::weak, five(), {{1, scan}, {2, scan}, {3, scan}}},
        {RecognitionMatchCategory::possible,
         five(),
         {{1, scan}, {2, scan}, {3, scan}, {4, interactive}, {5, interactive}}},
        {RecognitionMatchCategory::ambiguous,
         five(),
         {{1, scan}, {2, scan}, {3, scan}, {4, interactive}, {5, interactive}}},
        {RecognitionMatchCategory::none, five(), {{1, scan}}},
        {RecognitionMatchCategory::none, {}, {}},
        {RecognitionMatchCategory::strong, {candidate(1), candidate(2)}, {{1, scan}, {2, scan}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(toString(entry.category)));
        const auto plan = ScanCandidateArtworkPrefetchPolicy::plan(entry.candidates, entry.category,
                                                                   ScanLookupConfidence::medium, ScanID("scan-1"));
        EXPECT_EQ(planned(plan), entry.expected);
        EXPECT_EQ(plan.scanID, ScanID("scan-1"));
    }
}

TEST(ScanCandidateArtworkPrefetchPolicyTest, ItemsCarryTheCandidateTheResultGradesAndTheArtwork)
{
    const auto candidates = five();
    const auto plan = ScanCandidateArtworkPrefetchPolicy::plan(candidates, RecognitionMatchCategory::possible,
                                                               ScanLookupConfidence::high, std::nullopt);
    ASSERT_EQ(plan.items.size(), 5U);
    EXPECT_EQ(plan.scanID, std::nullopt);
    // Index 3 is the first item past the scan-priority ranks, so this also shows that the later
    // items carry complete data.
    EXPECT_EQ(plan.items[3].cardID, candidates[3].cardID);
    EXPECT_EQ(plan.items[3].artwork, candidates[3].displayArtwork);
    EXPECT_EQ(plan.items[3].matchCategory, RecognitionMatchCategory::possible);
    EXPECT_EQ(plan.items[3].lookupConfidence, ScanLookupConfidence::high);
}

// Candidate 2 repeats the path of candidate 1 and drops out, leaving ranks 1, 3 and 4. Priority
// follows the rank: candidate 4 is the third planned item and still gets interactive.
TEST(ScanCandidateArtworkPrefetchPolicyTest, ASharedArtworkPathIsLoadedOnceAndTheNextCandidateKeepsItsRank)
{
    const std::string shared = "Images/Cards/card.tcgdex.sv1-1/large.webp";
    const std::vector candidates{candidate(1, shared), candidate(2, shared), candidate(3), candidate(4)};
    const auto plan = ScanCandidateArtworkPrefetchPolicy::plan(candidates, RecognitionMatchCategory::possible,
                                                               ScanLookupConfidence::low, std::nullopt);
    EXPECT_EQ(planned(plan), (std::vector<Planned>{{1, CatalogRequestPriority::scanCandidate},
                                                   {3, CatalogRequestPriority::scanCandidate},
                                                   {4, CatalogRequestPriority::interactive}}));
    EXPECT_EQ(plan.items[0].cardID, candidates[0].cardID);
    EXPECT_EQ(plan.items[1].cardID, candidates[2].cardID);
}

} // namespace
} // namespace tessavane

/*
 * Checks which distribution plan is chosen from the installed release and the releases a channel
 * offers. Two builders make releases that differ only where a case needs it, and one table pairs
 * each input with the complete expected plan. The rows fix the priorities: an incremental based on
 * the installed release comes first, then the newest usable full release, while an installed
 * release that nothing outranks stays current.
 */
#include "models/catalog_distribution/catalog_update_planner.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Derives the artifact name and address from the release, so two calls with the same arguments
// compare equal and a plan can be checked against a freshly built value. Schema 1 is the one the
// planner accepts in these cases; passing 2 makes an incompatible release.
CatalogSelectableRelease full(const std::string& release, std::int64_t schema = 1)
{
    CatalogSelectableRelease value;
    value.release = release;
    value.schemaVersion = schema;
    value.artifactName = release + ".zip";
    value.catalogSHA256 = "AA";
    value.downloadURL = "https://mirror.example/" + release + ".zip";
    return value;
}

// Starts from a full release and changes just the kind and base, so an incremental and a full
// release of the same name differ in nothing else the planner could go by.
CatalogSelectableRelease incremental(const std::string& release, const std::string& base)
{
    auto value = full(release);
    value.kind = CatalogReleaseKind::incremental;
    value.baseRelease = base;
    return value;
}

TEST(CatalogUpdatePlannerTest, ChoosesThePlanForTheInstalledRelease)
{
    using Plan = CatalogDistributionPlan;
    struct Case {
        const char* label;
        std::optional<std::string> installed;
        std::vector<CatalogSelectableRelease> releases;
        Plan expected;
    };
    // Shares its release name with full("r000004"), which sets up a tie. With nothing installed
    // the full one must win, since an incremental needs its base; with r000004 installed neither
    // is newer.
    auto fullThenIncremental = incremental("r000004", "r000003");
    // With r000005 installed, the incremental r000006 built on it beats full r000007, but the same
    // incremental built on r000004 is unusable and leaves no full release to take. An installed
    // text such as "2.1" that is not a release name counts as nothing installed. Offering only
    // older releases keeps the current one instead of downgrading.
    const std::vector<Case> cases = {
        {"only older releases", "r000005", {full("r000003"), full("r000004")}, Plan::current("r000005")},
        {"incremental from the installed one beats a newer full",
         "r000005",
         {full("r000005"), incremental("r000006", "r000005"), full("r000007")},
         Plan::applyIncremental(incremental("r000006", "r000005"))},
        {"incremental from another base", "r000005", {incremental("r000006", "r000004")}, Plan::noFullRelease()},
        {"latest incremental from the installed one",
         "r000005",
         {incremental("r000006", "r000005"), incremental("r000008", "r000005")},
         Plan::applyIncremental(incremental("r000008", "r000005"))},
        {"nothing installed takes the last full",
         std::nullopt,
         {full("r000001"), incremental("r000002", "r000001")},
         Plan::installFull(full("r000001"))},
        {"nothing installed, only incrementals",
         std::nullopt,
         {incremental("r000002", "r000001")},
         Plan::noFullRelease()},
        {"installed version text is not a release", "2.1", {full("r000001")}, Plan::installFull(full("r000001"))},
        {"only schema 2", std::nullopt, {full("r000002", 2)}, Plan::incompatible()},
        {"schema 2 skipped for schema 1",
         std::nullopt,
         {full("r000002", 2), full("r000001")},
         Plan::installFull(full("r000001"))},
        {"empty channel", "r000001", {}, Plan::noFullRelease()},
        {"same ordinal twice, nothing installed",
         std::nullopt,
         {full("r000004"), fullThenIncremental},
         Plan::installFull(full("r000004"))},
        {"same ordinal twice, installed", "r000004", {full("r000004"), fullThenIncremental}, Plan::current("r000004")},
        {"channel order does not matter",
         std::nullopt,
         {full("r000003"), full("r000001"), full("r000002")},
         Plan::installFull(full("r000003"))},
        {"newer full",
         "r000001",
         {full("r000001"), full("r000002"), full("r000003")},
         Plan::installFull(full("r000003"))},
        {"installed is latest", "r000003", {full("r000003")}, Plan::current("r000003")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogUpdatePlanner::plan(testCase.installed, testCase.releases), testCase.expected)
            << testCase.label;
    }
}

} // namespace
} // namespace tessavane

/*
 * Checks the image download job as a state record: which controls it offers, how it reports
 * progress, how it is stored as JSON, and how it maps to and from the prefetch types. Most tests
 * start from one helper that fixes the id and times, then change the fields under test. Scopes
 * flow from a prefetch request into the job, and a job snapshot flows back out as prefetch
 * progress.
 */
#include "foundation/json/json_coding.h"
#include "models/artwork/artwork_prefetch_progress.h"
#include "models/artwork/catalog_image_download_job.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using State = CatalogImageDownloadState;
using Control = CatalogImageDownloadControl;

CatalogImageDownloadJob jobIn(State state, std::int64_t failed = 0)
{
    CatalogImageDownloadJob job;
    job.id = "JOB";
    job.state = state;
    job.failed = failed;
    // The fraction of a second is deliberate, so that the storage test can see whether
    // milliseconds survive.
    job.startedAt = ISO8601::date("2025-03-01T08:00:00.250Z").value();
    job.updatedAt = job.startedAt;
    return job;
}

TEST(CatalogImageDownloadJobTest, ControlsFollowTheStateInTheirOrder)
{
    const struct {
        State state;
        std::int64_t failed;
        std::vector<Control> controls;
    } cases[] = {
        {State::interrupted, 0, {Control::resume, Control::retryRemaining, Control::downloadMissing}},
        {State::interrupted,
         3,
         {Control::resume, Control::retryFailed, Control::retryRemaining, Control::downloadMissing}},
        {State::preparing, 2, {Control::pause, Control::cancel}},
        {State::downloading, 0, {Control::pause, Control::cancel}},
        {State::paused, 1, {Control::resume, Control::cancel}},
        {State::waitingForApp, 0, {Control::resume, Control::cancel}},
        {State::completed, 0, {Control::downloadMissing}},
        {State::completed, 2, {Control::retryFailed, Control::downloadMissing}},
        {State::idle, 0, {Control::downloadMissing}},
        {State::cancelled, 0, {Control::retryRemaining, Control::downloadMissing}},
        {State::failed, 1, {Control::retryFailed, Control::retryRemaining, Control::downloadMissing}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(jobIn(entry.state, entry.failed).visibleControls(), entry.controls)
            << toString(entry.state) << " failed=" << entry.failed;
    }
}

TEST(CatalogImageDownloadJobTest, ProgressRoundsHalvesUpAndCapsAtOneHundred)
{
    auto job = jobIn(State::downloading);
    job.totalImagesRequired = 8;
    job.downloaded = 1;
    EXPECT_DOUBLE_EQ(*job.progressFraction(), 0.125);
    // One of eight is 12.5 percent, and the half goes up to 13; one of three is 33.3 and goes down
    // to 33.
    EXPECT_EQ(job.progressPercent(), 13);
    job.totalImagesRequired = 3;
    EXPECT_EQ(job.progressPercent(), 33);
    // Failed and unavailable images count as handled, so 1 + 2 + 4 gives 7 against a total of 3,
    // and the fraction is capped at 1.
    job.failed = 2;
    job.unavailable = 4;
    EXPECT_DOUBLE_EQ(*job.progressFraction(), 1.0);
    EXPECT_EQ(job.progressPercent(), 100);

    // The counts are still filled in, but while preparing the total is not yet used, so there is
    // no fraction and no percentage.
    job.state = State::preparing;
    EXPECT_FALSE(job.progressFraction());
    EXPECT_FALSE(job.progressPercent());
    job.state = State::completed;
    // A zero total gives no fraction even for a completed job, which avoids dividing by zero.
    job.totalImagesRequired = 0;
    EXPECT_FALSE(job.progressFraction());
}

TEST(CatalogImageDownloadJobTest, StoredFormOmitsAbsentOptionalsSortsKeysAndWritesMilliseconds)
{
    auto job = jobIn(State::interrupted);
    job.scope = CatalogImageDownloadScope::from(ArtworkPrefetchScope::set(SetID("set.a"), "Alpha"), {});
    const auto text = nlohmann::json(job).dump();
    for (const char* key : {"completedAt", "currentCardID", "currentCardName", "currentCollectorNumber",
                            "currentSetName", "lastErrorSummary", "seriesID"}) {
        // The quotes are part of the search so that a key is matched whole and not as a piece of a
        // longer one.
        EXPECT_EQ(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
    }
    // Position 1 is right after the opening brace, so this key comes first, as sorted compact
    // output requires.
    EXPECT_EQ(text.find("\"activeCount\""), 1U) << text;
    EXPECT_NE(text.find(R"("startedAt":"2025-03-01T08:00:00.250Z")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("kind":"specificSet")"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text).get<CatalogImageDownloadJob>(), job);

    // Each damaged document starts from a fresh parse of the good text, so one change at a time
    // causes the failure. A missing count and an unknown state are errors, not reasons to use a
    // default.
    auto withoutRetryCount = nlohmann::json::parse(text);
    withoutRetryCount.erase("retryCount");
    EXPECT_ANY_THROW(withoutRetryCount.get<CatalogImageDownloadJob>());
    auto unknownState = nlohmann::json::parse(text);
    unknownState["state"] = "sleeping";
    EXPECT_ANY_THROW(unknownState.get<CatalogImageDownloadJob>());
}

TEST(CatalogImageDownloadJobTest, ScopesMapBothWays)
{
    const auto one = CatalogImageDownloadScope::from(ArtworkPrefetchScope::set(SetID("set.a"), "Alpha"), {});
    EXPECT_EQ(one.setIDs, std::vector<SetID>{SetID("set.a")});
    EXPECT_EQ(one.displayTitle(), "Alpha");
    // Resolved set ids replace the scope's own: "set.a" is gone from the list. With none resolved,
    // as above, the scope's own id is used.
    const auto resolved = CatalogImageDownloadScope::from(ArtworkPrefetchScope::set(SetID("set.a"), "Alpha"),
                                                          {SetID("set.b"), SetID("set.c")});
    EXPECT_EQ(resolved.setIDs, (std::vector<SetID>{SetID("set.b"), SetID("set.c")}));

    const auto tracked = CatalogImageDownloadScope::from(ArtworkPrefetchScope::trackedSets("Mine"), {SetID("set.b")});
    EXPECT_EQ(tracked.kind, CatalogImageDownloadScopeKind::trackedSetsAndSeries);
    // The title given to the tracked scope is not shown; this kind has a fixed one.
    EXPECT_EQ(tracked.displayTitle(), "Tracked sets and series");
    const auto series = CatalogImageDownloadScope::from(ArtworkPrefetchScope::series(SeriesID("series.s"), "S"), {});
    EXPECT_EQ(series.kind, CatalogImageDownloadScopeKind::specificSeries);
    EXPECT_EQ(series.seriesID, SeriesID("series.s"));
}

TEST(ArtworkPrefetchProgressTest, AJobSnapshotBecomesTheRunsProgress)
{
    auto job = jobIn(State::paused, 2);
    job.scope.kind = CatalogImageDownloadScopeKind::specificSet;
    job.scope.title = "Alpha";
    job.totalImagesRequired = 3;
    job.downloaded = 2;
    job.cacheHitsDuringDownload = 1;
    job.alreadyCached = 9;
    const auto progress = ArtworkPrefetchProgress::from(job, 4, 10);
    // Both fives are 2 downloaded + 1 cache hit + 2 failed; the 9 already cached are left out, and
    // the required 3 does not hold the figures down. The 4 and 10 pass straight through from the
    // arguments. A paused job stays in the downloading phase.
    EXPECT_EQ(progress,
              (ArtworkPrefetchProgress{"Alpha", ArtworkPrefetchProgress::Phase::downloading, 5, 5, 4, 10, 2, true}));
    EXPECT_EQ(ArtworkPrefetchProgress::from(jobIn(State::interrupted), 0, 0).phase,
              ArtworkPrefetchProgress::Phase::cancelled);
    // A failed job counts as complete, while an interrupted one counts as cancelled, so the phase
    // alone does not tell success from failure.
    EXPECT_EQ(ArtworkPrefetchProgress::from(jobIn(State::failed), 0, 0).phase,
              ArtworkPrefetchProgress::Phase::complete);
}

} // namespace
} // namespace tessavane

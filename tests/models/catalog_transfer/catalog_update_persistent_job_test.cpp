/*
 * Checks the saved record of a catalog update job: its JSON form, the errors raised on damaged
 * JSON, and the recovery of a job that was still running when the app stopped. The tests start
 * from the same filled job and change or clear only what their case needs. Equality on the whole
 * job is the main check, so a field lost in encoding or altered by recovery shows up without its
 * own assertion.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Dereferences the parse result unchecked, so pass only text that ISO8601::date accepts.
Timestamp at(std::string_view text)
{
    return *ISO8601::date(text);
}

// Gives the optional job fields values, so that a round trip cannot pass merely because a dropped
// field equals its default. The second stage timing deliberately has no endedAt or detail, which
// the test for absent optionals relies on at index 1.
CatalogUpdatePersistentJob fullJob()
{
    return CatalogUpdatePersistentJob{
        .id = "job-1",
        .state = SyncStatus::running,
        .currentStage = SyncStage::cards,
        .startedAt = at("2026-05-01T10:00:00.000Z"),
        .updatedAt = at("2026-05-01T10:05:00.250Z"),
        .finishedAt = at("2026-05-01T10:06:00.000Z"),
        .recordsCompleted = 120,
        .recordsTotal = 400,
        .cardsPersisted = 100,
        .setsCompleted = 3,
        .setsTotal = 10,
        .seriesCompleted = 2,
        .seriesTotal = 2,
        .lastError = "timeout",
        .lastProgressAt = at("2026-05-01T10:05:00.000Z"),
        .accumulatedActiveSeconds = 290.5,
        .suspendedSeconds = 10,
        .hydrateDetails = true,
        .skippedSets = 1,
        .downloadedSets = 2,
        .networkRequests = 55,
        .networkRetries = 3,
        .stageTimings = {{.stage = "series",
                          .startedAt = at("2026-05-01T10:00:00.000Z"),
                          .endedAt = at("2026-05-01T10:00:02.000Z"),
                          .durationSeconds = 2.0,
                          .recordsProcessed = 2,
                          .recordsTotal = 2,
                          .succeeded = true,
                          .detail = "ok"},
                         {.stage = "sets", .startedAt = at("2026-05-01T10:00:02.000Z"), .recordsProcessed = 3}},
    };
}

TEST(CatalogUpdatePersistentJobTest, RoundTripsWithEveryField)
{
    const auto job = fullJob();
    const nlohmann::json json = job;
    EXPECT_EQ(json["state"], "running");
    EXPECT_EQ(json["currentStage"], "cards");
    EXPECT_EQ(json["updatedAt"], "2026-05-01T10:05:00.250Z");
    // Goes through encoded text rather than the in-memory JSON value, so the encoder and parser
    // must also preserve each field, including the quarter second in updatedAt.
    EXPECT_EQ(JSONCoding::parse(JSONCoding::encodeToString(json)).get<CatalogUpdatePersistentJob>(), job);
}

TEST(CatalogUpdatePersistentJobTest, AbsentOptionalsAreLeftOut)
{
    auto job = fullJob();
    job.finishedAt.reset();
    job.recordsTotal.reset();
    job.setsTotal.reset();
    job.seriesTotal.reset();
    job.lastError.reset();
    job.networkRequests.reset();
    job.networkRetries.reset();
    const nlohmann::json json = job;
    // An empty optional must leave no key behind; a key holding null would fail here, since
    // contains also finds null values.
    for (const char* key :
         {"finishedAt", "recordsTotal", "setsTotal", "seriesTotal", "lastError", "networkRequests", "networkRetries"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    EXPECT_FALSE(json["stageTimings"][1].contains("endedAt"));
    EXPECT_FALSE(json["stageTimings"][1].contains("detail"));
    // Decoding treats the missing keys as empty optionals, so the job comes back equal.
    EXPECT_EQ(json.get<CatalogUpdatePersistentJob>(), job);
}

TEST(CatalogUpdatePersistentJobTest, MissingOrMistypedRequiredKeysFail)
{
    const nlohmann::json valid = fullJob();
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
    };
    // Each entry breaks one thing. Optional keys may be absent, but a present one must have the
    // right type, so setsTotal as "10" fails instead of reading as empty. Likewise 1.5 is not
    // truncated to an integer and "true" is not read as a boolean.
    const Case cases[] = {
        {"missing hydrateDetails", [](nlohmann::json& json) { json.erase("hydrateDetails"); }},
        {"missing stageTimings", [](nlohmann::json& json) { json.erase("stageTimings"); }},
        {"unknown state", [](nlohmann::json& json) { json["state"] = "paused"; }},
        {"float as integer", [](nlohmann::json& json) { json["cardsPersisted"] = 1.5; }},
        {"text as boolean", [](nlohmann::json& json) { json["hydrateDetails"] = "true"; }},
        {"bad date", [](nlohmann::json& json) { json["startedAt"] = "yesterday"; }},
        {"mistyped optional", [](nlohmann::json& json) { json["setsTotal"] = "10"; }},
        {"timing without succeeded", [](nlohmann::json& json) { json["stageTimings"][0].erase("succeeded"); }},
    };
    for (const auto& testCase : cases) {
        // A fresh copy per case keeps one kind of damage from hiding the next.
        auto damaged = valid;
        testCase.damage(damaged);
        EXPECT_THROW((void)damaged.get<CatalogUpdatePersistentJob>(), JSONCoding::DecodingError) << testCase.name;
    }
}

TEST(CatalogUpdatePersistentJobTest, RecoveryFailsOnlyRunningJobs)
{
    const auto now = at("2026-05-02T08:00:00.000Z");
    const auto running = fullJob();
    // The result is a separate job, and the original stays available for comparison. Both
    // finishedAt and updatedAt become the given time, and the earlier "timeout" error is replaced.
    const auto recovered = running.resolvingStaleLaunchState(now);
    EXPECT_EQ(recovered.state, SyncStatus::failed);
    EXPECT_EQ(recovered.currentStage, SyncStage::failed);
    EXPECT_EQ(recovered.finishedAt, now);
    EXPECT_EQ(recovered.updatedAt, now);
    EXPECT_EQ(recovered.lastError, "Recovered from interrupted catalog update");
    // Counts and stage timings survive recovery, so the record still tells how far the update got.
    EXPECT_EQ(recovered.cardsPersisted, running.cardsPersisted);
    EXPECT_EQ(recovered.stageTimings, running.stageTimings);

    // Finished states come back untouched, down to updatedAt and lastError, so calling this on
    // such a job changes nothing.
    for (const auto state : {SyncStatus::completed, SyncStatus::failed, SyncStatus::cancelled}) {
        auto job = fullJob();
        job.state = state;
        EXPECT_EQ(job.resolvingStaleLaunchState(now), job);
    }
}

} // namespace
} // namespace tessavane

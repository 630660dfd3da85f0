/*
 * Stores a catalog update job with its stage timings as JSON, reads it back, and settles a job
 * that was still marked running when the program last stopped. The to_json and from_json pairs are
 * found by the JSON library through the argument types, so converting a job also converts its
 * timings. Each pair has to use the same keys, and a field that is required on reading has to be
 * written every time. Reading doesn't settle a stale job: that takes a separate call of
 * resolvingStaleLaunchState.
 */
#include "models/catalog_transfer/catalog_update_persistent_job.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONCoding::DecodingError;

using JSONFields::optionalDate;
using JSONFields::optionalInteger;
using JSONFields::optionalText;
using JSONFields::putDateIfPresent;
using JSONFields::putIfPresent;
using JSONFields::required;
using JSONFields::requiredBoolean;
using JSONFields::requiredDate;
using JSONFields::requiredInteger;
using JSONFields::requiredNumber;
using JSONFields::requiredText;

} // namespace

// Works on a copy and leaves this job as it was, so the caller has to keep the result. Call it
// before a new run starts, because it takes every running job for an interrupted one.
CatalogUpdatePersistentJob CatalogUpdatePersistentJob::resolvingStaleLaunchState(Timestamp now) const
{
    auto resolved = *this;
    // A job in another state comes back unchanged, with its own times and error text.
    if (resolved.state != SyncStatus::running) {
        return resolved;
    }
    // State and stage fail together, and one time serves as both finish and update. The counts,
    // lastProgressAt and the stage timings are kept, so they still show how far the run came.
    resolved.state = SyncStatus::failed;
    resolved.currentStage = SyncStage::failed;
    resolved.finishedAt = now;
    resolved.updatedAt = now;
    resolved.lastError = interruptedMessage;
    return resolved;
}

void to_json(nlohmann::json& json, const CatalogUpdateStageTiming& timing)
{
    // Starting from a new object drops whatever the target held, so no old key survives beside the
    // new ones.
    json = nlohmann::json::object();
    json["stage"] = timing.stage;
    json["startedAt"] = JSONCoding::encodeDate(timing.startedAt);
    putDateIfPresent(json, "endedAt", timing.endedAt);
    json["durationSeconds"] = timing.durationSeconds;
    json["recordsProcessed"] = timing.recordsProcessed;
    putIfPresent(json, "recordsTotal", timing.recordsTotal);
    json["succeeded"] = timing.succeeded;
    putIfPresent(json, "detail", timing.detail);
}

// Fields are assigned one by one, so when a later one throws, the timing is left partly filled.
// Use the value only after the call has returned normally.
void from_json(const nlohmann::json& json, CatalogUpdateStageTiming& timing)
{
    timing.stage = requiredText(json, "stage");
    timing.startedAt = requiredDate(json, "startedAt");
    timing.endedAt = optionalDate(json, "endedAt");
    timing.durationSeconds = requiredNumber(json, "durationSeconds");
    timing.recordsProcessed = requiredInteger(json, "recordsProcessed");
    timing.recordsTotal = optionalInteger(json, "recordsTotal");
    timing.succeeded = requiredBoolean(json, "succeeded");
    timing.detail = optionalText(json, "detail");
}

void to_json(nlohmann::json& json, const CatalogUpdatePersistentJob& job)
{
    json = nlohmann::json::object();
    json["id"] = job.id;
    json["state"] = job.state;
    json["currentStage"] = job.currentStage;
    json["startedAt"] = JSONCoding::encodeDate(job.startedAt);
    json["updatedAt"] = JSONCoding::encodeDate(job.updatedAt);
    putDateIfPresent(json, "finishedAt", job.finishedAt);
    json["recordsCompleted"] = job.recordsCompleted;
    putIfPresent(json, "recordsTotal", job.recordsTotal);
    json["cardsPersisted"] = job.cardsPersisted;
    json["setsCompleted"] = job.setsCompleted;
    putIfPresent(json, "setsTotal", job.setsTotal);
    json["seriesCompleted"] = job.seriesCompleted;
    putIfPresent(json, "seriesTotal", job.seriesTotal);
    putIfPresent(json, "lastError", job.lastError);
    json["lastProgressAt"] = JSONCoding::encodeDate(job.lastProgressAt);
    json["accumulatedActiveSeconds"] = job.accumulatedActiveSeconds;
    json["suspendedSeconds"] = job.suspendedSeconds;
    json["hydrateDetails"] = job.hydrateDetails;
    json["skippedSets"] = job.skippedSets;
    json["downloadedSets"] = job.downloadedSets;
    putIfPresent(json, "networkRequests", job.networkRequests);
    putIfPresent(json, "networkRetries", job.networkRetries);
    // The library turns the list into a JSON array by calling the timing's to_json for each
    // element. An empty list is still written, as the reader requires this key.
    json["stageTimings"] = job.stageTimings;
}

void from_json(const nlohmann::json& json, CatalogUpdatePersistentJob& job)
{
    job.id = requiredText(json, "id");
    // State and stage are read through the conversions of their own enum types, not as plain text.
    job.state = required(json, "state").get<SyncStatus>();
    job.currentStage = required(json, "currentStage").get<SyncStage>();
    job.startedAt = requiredDate(json, "startedAt");
    job.updatedAt = requiredDate(json, "updatedAt");
    job.finishedAt = optionalDate(json, "finishedAt");
    job.recordsCompleted = requiredInteger(json, "recordsCompleted");
    job.recordsTotal = optionalInteger(json, "recordsTotal");
    job.cardsPersisted = requiredInteger(json, "cardsPersisted");
    job.setsCompleted = requiredInteger(json, "setsCompleted");
    job.setsTotal = optionalInteger(json, "setsTotal");
    job.seriesCompleted = requiredInteger(json, "seriesCompleted");
    job.seriesTotal = optionalInteger(json, "seriesTotal");
    job.lastError = optionalText(json, "lastError");
    job.lastProgressAt = requiredDate(json, "lastProgressAt");
    job.accumulatedActiveSeconds = requiredNumber(json, "accumulatedActiveSeconds");
    job.suspendedSeconds = requiredNumber(json, "suspendedSeconds");
    job.hydrateDetails = requiredBoolean(json, "hydrateDetails");
    job.skippedSets = requiredInteger(json, "skippedSets");
    job.downloadedSets = requiredInteger(json, "downloadedSets");
    job.networkRequests = optionalInteger(json, "networkRequests");
    job.networkRetries = optionalInteger(json, "networkRetries");
    const auto& timings = required(json, "stageTimings");
    // The library's loop would also accept other kinds of value: it walks the members of an
    // object, visits a single number once and takes null as empty. Without this test a null would
    // pass as a job without timings.
    if (!timings.is_array()) {
        throw DecodingError("Expected a list: stageTimings");
    }
    // The job passed in may already hold timings, and push_back would add the new ones behind
    // them.
    job.stageTimings.clear();
    for (const auto& timing : timings) {
        // One bad timing throws out of the whole read. By then the job's other fields and any
        // earlier timings have been replaced, so a failed read doesn't leave the old job intact.
        job.stageTimings.push_back(timing.get<CatalogUpdateStageTiming>());
    }
}

} // namespace tessavane

/*
 * Saves a catalog update job with its stage timings as JSON, reads it back, and closes a job that
 * was left running. The small readers work in two layers: one finds the key, the other checks the
 * type of the value and names the key in its error. Required fields throw when missing, optional
 * ones become empty. Writing and reading use the same keys, so a field added to one side has to be
 * added to the other.
 */
#include "domain/models/catalog_sync/catalog_update_persistent_job.h"

#include "foundation/json/json_coding.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONCoding::DecodingError;

// A key that holds null counts as present here; the type check that follows is what refuses it,
// for example integerValue with "Expected an integer". The returned reference points into the
// object and must not outlive it.
const nlohmann::json& required(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        throw DecodingError("Expected an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DecodingError(std::string("Missing key: ") + key);
    }
    return *found;
}

// A missing key and null both mean no value.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        throw DecodingError("Expected an object");
    }
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Accepts whole numbers that fit a signed 64-bit value. The JSON library keeps parsed non-negative
// numbers as unsigned and negative ones as signed, so -5 takes the first branch and 12 the second.
// A number written as 3.0 is a floating-point value and throws.
std::int64_t integerValue(const nlohmann::json& value, const char* key)
{
    // is_number_integer() is true for unsigned values as well, so they are excluded here and reach
    // the range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    // Without this bound a large value would turn negative in the cast: 9223372036854775807
    // passes, 9223372036854775808 throws.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    throw DecodingError(std::string("Expected an integer: ") + key);
}

// Whole numbers are accepted too, so a duration stored as 12 reads as 12.0.
double doubleValue(const nlohmann::json& value, const char* key)
{
    if (!value.is_number()) {
        throw DecodingError(std::string("Expected a number: ") + key);
    }
    return value.get<double>();
}

// Numbers do not stand in for booleans: 0 and 1 throw.
bool boolValue(const nlohmann::json& value, const char* key)
{
    if (!value.is_boolean()) {
        throw DecodingError(std::string("Expected a boolean: ") + key);
    }
    return value.get<bool>();
}

std::string textValue(const nlohmann::json& value, const char* key)
{
    if (!value.is_string()) {
        throw DecodingError(std::string("Expected a text: ") + key);
    }
    return value.get<std::string>();
}

// The key is passed twice, once to find the value and once to name it in a type error.
std::int64_t requiredInteger(const nlohmann::json& object, const char* key)
{
    return integerValue(required(object, key), key);
}

double requiredDouble(const nlohmann::json& object, const char* key)
{
    return doubleValue(required(object, key), key);
}

bool requiredBool(const nlohmann::json& object, const char* key)
{
    return boolValue(required(object, key), key);
}

std::string requiredText(const nlohmann::json& object, const char* key)
{
    return textValue(required(object, key), key);
}

Timestamp requiredDate(const nlohmann::json& object, const char* key)
{
    return JSONCoding::decodeDate(required(object, key));
}

// Having no value is fine, but a value of the wrong type still throws and is not taken as absent.
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key)
{
    const auto* value = optionalMember(object, key);
    return value ? std::optional(integerValue(*value, key)) : std::nullopt;
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
{
    const auto* value = optionalMember(object, key);
    return value ? std::optional(textValue(*value, key)) : std::nullopt;
}

std::optional<Timestamp> optionalDate(const nlohmann::json& object, const char* key)
{
    const auto* value = optionalMember(object, key);
    return value ? std::optional(JSONCoding::decodeDate(*value)) : std::nullopt;
}

// Stores the value through its own JSON conversion. Dates go through putDateIfPresent instead, so
// that they get the encoding decodeDate is used to read.
template <typename Value> void putIfPresent(nlohmann::json& json, const char* key, const std::optional<Value>& value)
{
    if (value) {
        json[key] = *value;
    }
}

void putDateIfPresent(nlohmann::json& json, const char* key, const std::optional<Timestamp>& value)
{
    if (value) {
        json[key] = JSONCoding::encodeDate(*value);
    }
}

} // namespace

// Returns a copy in which a job still marked running is closed as failed; the job itself stays
// unchanged, so the caller has to keep the result. The stored state alone decides, so it must not
// be applied to a job that is really in progress. Jobs in another state come back as they are.
CatalogUpdatePersistentJob CatalogUpdatePersistentJob::resolvingStaleLaunchState(Timestamp now) const
{
    auto resolved = *this;
    if (resolved.state != SyncStatus::running) {
        return resolved;
    }
    // State and stage change together, so the job does not read as failed while still showing a
    // working stage.
    resolved.state = SyncStatus::failed;
    resolved.currentStage = SyncStage::failed;
    // Both times take the moment of the clean-up. lastProgressAt and the stage timings are left
    // alone and still show how far the job had come.
    resolved.finishedAt = now;
    resolved.updatedAt = now;
    resolved.lastError = interruptedMessage;
    return resolved;
}

void to_json(nlohmann::json& json, const CatalogUpdateStageTiming& timing)
{
    json = nlohmann::json::object();
    json["stage"] = timing.stage;
    json["startedAt"] = JSONCoding::encodeDate(timing.startedAt);
    putDateIfPresent(json, "endedAt", timing.endedAt);
    // Stored as its own figure and not worked out from the two dates, so it is there even when
    // endedAt is left out.
    json["durationSeconds"] = timing.durationSeconds;
    json["recordsProcessed"] = timing.recordsProcessed;
    putIfPresent(json, "recordsTotal", timing.recordsTotal);
    json["succeeded"] = timing.succeeded;
    putIfPresent(json, "detail", timing.detail);
}

void from_json(const nlohmann::json& json, CatalogUpdateStageTiming& timing)
{
    timing.stage = requiredText(json, "stage");
    timing.startedAt = requiredDate(json, "startedAt");
    timing.endedAt = optionalDate(json, "endedAt");
    timing.durationSeconds = requiredDouble(json, "durationSeconds");
    timing.recordsProcessed = requiredInteger(json, "recordsProcessed");
    timing.recordsTotal = optionalInteger(json, "recordsTotal");
    timing.succeeded = requiredBool(json, "succeeded");
    timing.detail = optionalText(json, "detail");
}

void to_json(nlohmann::json& json, const CatalogUpdatePersistentJob& job)
{
    json = nlohmann::json::object();
    json["id"] = job.id;
    // The state and the stage are written as their texts through the hooks in sync_status.cpp, not
    // as enum numbers, so reordering the enums does not change saved jobs.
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
    // The list converts through the timing's to_json above. It is written even when empty, because
    // from_json requires the key.
    json["stageTimings"] = job.stageTimings;
}

// Fills the target field by field in this order. After an exception the fields before the failing
// one already hold new values, so the target should then be discarded.
void from_json(const nlohmann::json& json, CatalogUpdatePersistentJob& job)
{
    job.id = requiredText(json, "id");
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
    job.accumulatedActiveSeconds = requiredDouble(json, "accumulatedActiveSeconds");
    job.suspendedSeconds = requiredDouble(json, "suspendedSeconds");
    job.hydrateDetails = requiredBool(json, "hydrateDetails");
    job.skippedSets = requiredInteger(json, "skippedSets");
    job.downloadedSets = requiredInteger(json, "downloadedSets");
    job.networkRequests = optionalInteger(json, "networkRequests");
    job.networkRetries = optionalInteger(json, "networkRetries");
    const auto& timings = required(json, "stageTimings");
    // Iterating over a JSON object would visit its member values as if they were timings, so
    // anything but an array is refused first.
    if (!timings.is_array()) {
        throw DecodingError("Expected a list: stageTimings");
    }
    // The target may already hold timings; without clearing, the decoded ones would be appended to
    // them.
    job.stageTimings.clear();
    for (const auto& timing : timings) {
        job.stageTimings.push_back(timing.get<CatalogUpdateStageTiming>());
    }
}

} // namespace tessavane

/*
 * Writes image download jobs, their scope and their history entries as JSON and reads them back.
 * The job's conversion nests the scope's, and job and history entry share one table of state names
 * and one strict way of reading counters. Optional fields are left out when empty, while the rest
 * must be present on reading. Each field name appears once in a writer and once in its reader, and
 * the two have to stay the same.
 */
#include "domain/models/artwork/catalog_image_download_job.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// These texts end up in the written JSON, so changing one makes data written earlier unreadable
// under its old spelling.
constexpr auto stateTexts = enumNames<CatalogImageDownloadState>(
    {"download state"}, {
                            {CatalogImageDownloadState::idle, "idle"},
                            {CatalogImageDownloadState::preparing, "preparing"},
                            {CatalogImageDownloadState::downloading, "downloading"},
                            {CatalogImageDownloadState::paused, "paused"},
                            {CatalogImageDownloadState::waitingForApp, "waitingForApp"},
                            {CatalogImageDownloadState::interrupted, "interrupted"},
                            {CatalogImageDownloadState::completed, "completed"},
                            {CatalogImageDownloadState::completedWithErrors, "completedWithErrors"},
                            {CatalogImageDownloadState::cancelled, "cancelled"},
                            {CatalogImageDownloadState::failed, "failed"},
                        });

// Shared by the job and the history entry. A state that isn't a JSON string already throws in get,
// before any name is looked up.
CatalogImageDownloadState decodeState(const nlohmann::json& json)
{
    return stateTexts.decodeText(json.get<std::string>());
}

using JSONFields::optionalValue;
using JSONFields::putIfPresent;

// A counter written as 1.5 is damage, not a count.
constexpr auto forKey = JSONFields::Wording::forKey;

} // namespace

std::string_view toString(CatalogImageDownloadState state)
{
    return stateTexts.toString(state, "idle");
}

std::optional<CatalogImageDownloadState> catalogImageDownloadStateFromString(std::string_view text)
{
    return stateTexts.fromString(text);
}

// The JSON library finds these conversions by argument-dependent lookup, so they have to stay in
// the namespace of the types they convert. The job relies on that when it assigns its scope and
// reads it back with get.
void to_json(nlohmann::json& json, const CatalogImageDownloadScope& scope)
{
    // Starting from a fresh object drops whatever the target held, so no old optional field can
    // survive next to the new ones.
    json = nlohmann::json::object();
    json["kind"] = scope.kind;
    json["title"] = scope.title;
    putIfPresent(json, "setID", scope.setID);
    putIfPresent(json, "seriesID", scope.seriesID);
    // Written even when the list is empty, as [], because the reader demands the key.
    json["setIDs"] = scope.setIDs;
}

// A missing kind, title or setIDs throws, whereas setID and seriesID may be absent. Fields are
// assigned one after another, so a throw midway leaves the scope partly overwritten.
void from_json(const nlohmann::json& json, CatalogImageDownloadScope& scope)
{
    scope.kind = json.at("kind").get<std::string>();
    scope.title = json.at("title").get<std::string>();
    scope.setID = optionalValue<SetID>(json, "setID");
    scope.seriesID = optionalValue<SeriesID>(json, "seriesID");
    scope.setIDs = json.at("setIDs").get<std::vector<SetID>>();
}

// The counters are written as they stand; none is worked out from the others, so whoever updates
// the job has to keep remaining, queued and the rest in step.
void to_json(nlohmann::json& json, const CatalogImageDownloadJob& job)
{
    json = nlohmann::json::object();
    json["id"] = job.id;
    json["state"] = std::string(toString(job.state));
    json["scope"] = job.scope;
    json["startedAt"] = JSONCoding::encodeDate(job.startedAt);
    json["updatedAt"] = JSONCoding::encodeDate(job.updatedAt);
    // A job that hasn't finished has no completedAt key at all, rather than a null.
    if (job.completedAt) {
        json["completedAt"] = JSONCoding::encodeDate(*job.completedAt);
    }
    json["totalCardsExamined"] = job.totalCardsExamined;
    json["totalImagesRequired"] = job.totalImagesRequired;
    json["queued"] = job.queued;
    json["downloaded"] = job.downloaded;
    json["alreadyCached"] = job.alreadyCached;
    json["cacheHitsDuringDownload"] = job.cacheHitsDuringDownload;
    json["unavailable"] = job.unavailable;
    json["failed"] = job.failed;
    json["remaining"] = job.remaining;
    json["activeCount"] = job.activeCount;
    json["bytesDownloaded"] = job.bytesDownloaded;
    putIfPresent(json, "currentCardID", job.currentCardID);
    putIfPresent(json, "currentCardName", job.currentCardName);
    putIfPresent(json, "currentCollectorNumber", job.currentCollectorNumber);
    putIfPresent(json, "currentSetName", job.currentSetName);
    putIfPresent(json, "lastErrorSummary", job.lastErrorSummary);
    json["retryCount"] = job.retryCount;
    json["retryFailedOnly"] = job.retryFailedOnly;
}

// Reads in the order of writing and throws at the first required field that is missing or of the
// wrong type. The job is filled in place, so after an exception it can hold a mix of new and old
// values and shouldn't be used.
void from_json(const nlohmann::json& json, CatalogImageDownloadJob& job)
{
    job.id = json.at("id").get<std::string>();
    job.state = decodeState(json.at("state"));
    job.scope = json.at("scope").get<CatalogImageDownloadScope>();
    job.startedAt = JSONCoding::decodeDate(json.at("startedAt"));
    job.updatedAt = JSONCoding::decodeDate(json.at("updatedAt"));
    // Cleared first because the target may be a reused job; without this, one read from JSON with
    // no completedAt would keep the previous completion time.
    job.completedAt = std::nullopt;
    // An explicit null counts as absent, although the writer doesn't produce one. Testing contains
    // first matters, since at throws on a missing key.
    if (json.contains("completedAt") && !json.at("completedAt").is_null()) {
        job.completedAt = JSONCoding::decodeDate(json.at("completedAt"));
    }
    job.totalCardsExamined = JSONFields::requiredInteger(json, "totalCardsExamined", forKey);
    job.totalImagesRequired = JSONFields::requiredInteger(json, "totalImagesRequired", forKey);
    job.queued = JSONFields::requiredInteger(json, "queued", forKey);
    job.downloaded = JSONFields::requiredInteger(json, "downloaded", forKey);
    job.alreadyCached = JSONFields::requiredInteger(json, "alreadyCached", forKey);
    job.cacheHitsDuringDownload = JSONFields::requiredInteger(json, "cacheHitsDuringDownload", forKey);
    job.unavailable = JSONFields::requiredInteger(json, "unavailable", forKey);
    job.failed = JSONFields::requiredInteger(json, "failed", forKey);
    job.remaining = JSONFields::requiredInteger(json, "remaining", forKey);
    job.activeCount = JSONFields::requiredInteger(json, "activeCount", forKey);
    job.bytesDownloaded = JSONFields::requiredInteger(json, "bytesDownloaded", forKey);
    // Read as plain text, unlike the set and series IDs of the scope, which are read as typed IDs.
    job.currentCardID = optionalValue<std::string>(json, "currentCardID");
    job.currentCardName = optionalValue<std::string>(json, "currentCardName");
    job.currentCollectorNumber = optionalValue<std::string>(json, "currentCollectorNumber");
    job.currentSetName = optionalValue<std::string>(json, "currentSetName");
    job.lastErrorSummary = optionalValue<std::string>(json, "lastErrorSummary");
    job.retryCount = JSONFields::requiredInteger(json, "retryCount", forKey);
    job.retryFailedOnly = json.at("retryFailedOnly").get<bool>();
}

// Keeps just the scope's title instead of the whole scope, and three of the job's counters, so a
// job can't be rebuilt from its history entry.
void to_json(nlohmann::json& json, const CatalogImageDownloadHistoryEntry& entry)
{
    json = nlohmann::json::object();
    json["id"] = entry.id;
    json["finishedAt"] = JSONCoding::encodeDate(entry.finishedAt);
    json["scopeTitle"] = entry.scopeTitle;
    json["state"] = std::string(toString(entry.state));
    json["downloaded"] = entry.downloaded;
    json["failed"] = entry.failed;
    json["unavailable"] = entry.unavailable;
}

// Every field is required here, finishedAt included, which unlike the job's completedAt has no
// empty state. The state goes through the same decoding as a job's, so both accept the same names.
void from_json(const nlohmann::json& json, CatalogImageDownloadHistoryEntry& entry)
{
    entry.id = json.at("id").get<std::string>();
    entry.finishedAt = JSONCoding::decodeDate(json.at("finishedAt"));
    entry.scopeTitle = json.at("scopeTitle").get<std::string>();
    entry.state = decodeState(json.at("state"));
    entry.downloaded = JSONFields::requiredInteger(json, "downloaded", forKey);
    entry.failed = JSONFields::requiredInteger(json, "failed", forKey);
    entry.unavailable = JSONFields::requiredInteger(json, "unavailable", forKey);
}

} // namespace tessavane

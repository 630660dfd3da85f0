#include "domain/models/artwork/catalog_image_download_job.h"

#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CatalogImageDownloadState, std::string_view>, 10> stateTexts{{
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
}};

CatalogImageDownloadState decodeState(const nlohmann::json& json)
{
    const auto text = json.get<std::string>();
    const auto state = catalogImageDownloadStateFromString(text);
    if (!state) {
        throw JSONCoding::DecodingError("Unknown download state: " + text);
    }
    return *state;
}

template <typename Value> void putOptional(nlohmann::json& json, const char* key, const std::optional<Value>& value)
{
    if (value) {
        json[key] = *value;
    }
}

template <typename Value> std::optional<Value> optionalField(const nlohmann::json& json, const char* key)
{
    if (!json.contains(key) || json.at(key).is_null()) {
        return std::nullopt;
    }
    return json.at(key).get<Value>();
}

// A counter written as 1.5 is damage, not a count.
std::int64_t integerField(const nlohmann::json& json, const char* key)
{
    const auto& value = json.at(key);
    if (!value.is_number_integer()) {
        throw JSONCoding::DecodingError(std::string("Expected an integer for ") + key);
    }
    return value.get<std::int64_t>();
}

} // namespace

std::string_view toString(CatalogImageDownloadState state)
{
    for (const auto& [candidate, text] : stateTexts) {
        if (candidate == state) {
            return text;
        }
    }
    return "idle";
}

std::optional<CatalogImageDownloadState> catalogImageDownloadStateFromString(std::string_view text)
{
    for (const auto& [state, candidate] : stateTexts) {
        if (candidate == text) {
            return state;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, const CatalogImageDownloadScope& scope)
{
    json = nlohmann::json::object();
    json["kind"] = scope.kind;
    json["title"] = scope.title;
    putOptional(json, "setID", scope.setID);
    putOptional(json, "seriesID", scope.seriesID);
    json["setIDs"] = scope.setIDs;
}

void from_json(const nlohmann::json& json, CatalogImageDownloadScope& scope)
{
    scope.kind = json.at("kind").get<std::string>();
    scope.title = json.at("title").get<std::string>();
    scope.setID = optionalField<SetID>(json, "setID");
    scope.seriesID = optionalField<SeriesID>(json, "seriesID");
    scope.setIDs = json.at("setIDs").get<std::vector<SetID>>();
}

void to_json(nlohmann::json& json, const CatalogImageDownloadJob& job)
{
    json = nlohmann::json::object();
    json["id"] = job.id;
    json["state"] = std::string(toString(job.state));
    json["scope"] = job.scope;
    json["startedAt"] = JSONCoding::encodeDate(job.startedAt);
    json["updatedAt"] = JSONCoding::encodeDate(job.updatedAt);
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
    putOptional(json, "currentCardID", job.currentCardID);
    putOptional(json, "currentCardName", job.currentCardName);
    putOptional(json, "currentCollectorNumber", job.currentCollectorNumber);
    putOptional(json, "currentSetName", job.currentSetName);
    putOptional(json, "lastErrorSummary", job.lastErrorSummary);
    json["retryCount"] = job.retryCount;
    json["retryFailedOnly"] = job.retryFailedOnly;
}

void from_json(const nlohmann::json& json, CatalogImageDownloadJob& job)
{
    job.id = json.at("id").get<std::string>();
    job.state = decodeState(json.at("state"));
    job.scope = json.at("scope").get<CatalogImageDownloadScope>();
    job.startedAt = JSONCoding::decodeDate(json.at("startedAt"));
    job.updatedAt = JSONCoding::decodeDate(json.at("updatedAt"));
    job.completedAt = std::nullopt;
    if (json.contains("completedAt") && !json.at("completedAt").is_null()) {
        job.completedAt = JSONCoding::decodeDate(json.at("completedAt"));
    }
    job.totalCardsExamined = integerField(json, "totalCardsExamined");
    job.totalImagesRequired = integerField(json, "totalImagesRequired");
    job.queued = integerField(json, "queued");
    job.downloaded = integerField(json, "downloaded");
    job.alreadyCached = integerField(json, "alreadyCached");
    job.cacheHitsDuringDownload = integerField(json, "cacheHitsDuringDownload");
    job.unavailable = integerField(json, "unavailable");
    job.failed = integerField(json, "failed");
    job.remaining = integerField(json, "remaining");
    job.activeCount = integerField(json, "activeCount");
    job.bytesDownloaded = integerField(json, "bytesDownloaded");
    job.currentCardID = optionalField<std::string>(json, "currentCardID");
    job.currentCardName = optionalField<std::string>(json, "currentCardName");
    job.currentCollectorNumber = optionalField<std::string>(json, "currentCollectorNumber");
    job.currentSetName = optionalField<std::string>(json, "currentSetName");
    job.lastErrorSummary = optionalField<std::string>(json, "lastErrorSummary");
    job.retryCount = integerField(json, "retryCount");
    job.retryFailedOnly = json.at("retryFailedOnly").get<bool>();
}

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

void from_json(const nlohmann::json& json, CatalogImageDownloadHistoryEntry& entry)
{
    entry.id = json.at("id").get<std::string>();
    entry.finishedAt = JSONCoding::decodeDate(json.at("finishedAt"));
    entry.scopeTitle = json.at("scopeTitle").get<std::string>();
    entry.state = decodeState(json.at("state"));
    entry.downloaded = integerField(json, "downloaded");
    entry.failed = integerField(json, "failed");
    entry.unavailable = integerField(json, "unavailable");
}

} // namespace tessavane

/*
 * Holds the rules of an artwork download job and its JSON form. A prefetch scope becomes a
 * download scope, the job's counters give progress, and its state together with the failure count
 * decides which controls are offered. The job nests its scope in its JSON, while a history entry
 * keeps only the scope's title. Writing and reading go through the same name tables, and required
 * keys are read with checks that throw, so the writers and readers have to change together.
 */
#include "models/artwork/catalog_image_download_job.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "foundation/localization/l10n.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// These texts are what stored jobs and history entries contain, so changing one makes data already
// written under the old text unreadable.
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

constexpr auto scopeKindTexts = enumNames<CatalogImageDownloadScopeKind>(
    {"download scope kind"}, {
                                 {CatalogImageDownloadScopeKind::trackedSetsAndSeries, "trackedSetsAndSeries"},
                                 {CatalogImageDownloadScopeKind::trackedSets, "trackedSets"},
                                 {CatalogImageDownloadScopeKind::trackedSeries, "trackedSeries"},
                                 {CatalogImageDownloadScopeKind::specificSet, "specificSet"},
                                 {CatalogImageDownloadScopeKind::specificSeries, "specificSeries"},
                                 {CatalogImageDownloadScopeKind::allMissing, "allMissing"},
                             });

// Shared by jobs and history entries. A value that is not a JSON string throws before the name is
// looked up.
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

// Paused and waiting jobs count as active because they still hold their place. idle and
// interrupted are neither active nor terminal, so !isActive does not mean that a job has finished.
bool isActive(CatalogImageDownloadState state)
{
    using State = CatalogImageDownloadState;
    return state == State::preparing || state == State::downloading || state == State::paused ||
           state == State::waitingForApp;
}

bool isTerminal(CatalogImageDownloadState state)
{
    using State = CatalogImageDownloadState;
    return state == State::completed || state == State::completedWithErrors || state == State::cancelled ||
           state == State::failed;
}

std::string_view toString(CatalogImageDownloadScopeKind kind)
{
    return scopeKindTexts.toString(kind, "trackedSetsAndSeries");
}

// The tracked labels are looked up on each call and not taken from the stored title. For the other
// kinds the title is returned as it stands, even when it is empty.
std::string CatalogImageDownloadScope::displayTitle() const
{
    switch (kind) {
    case CatalogImageDownloadScopeKind::trackedSetsAndSeries:
        return L10n::text("catalog_image_download.scope_tracked_sets_series");
    case CatalogImageDownloadScopeKind::trackedSets:
        return L10n::text("catalog_image_download.scope_tracked_sets");
    case CatalogImageDownloadScopeKind::trackedSeries:
        return L10n::text("catalog_image_download.scope_tracked_series");
    case CatalogImageDownloadScopeKind::specificSet:
    case CatalogImageDownloadScopeKind::specificSeries:
    case CatalogImageDownloadScopeKind::allMissing:
        break;
    }
    return title;
}

// Kind and identifiers come from the prefetch scope, but the sets to cover come from the setIDs
// argument; the one-set kind alone has a fallback.
CatalogImageDownloadScope CatalogImageDownloadScope::from(const ArtworkPrefetchScope& scope,
                                                          const std::vector<SetID>& setIDs)
{
    CatalogImageDownloadScope result;
    result.title = scope.title;
    result.setIDs = setIDs;
    switch (scope.kind) {
    case ArtworkPrefetchScope::Kind::set:
        result.kind = CatalogImageDownloadScopeKind::specificSet;
        if (!scope.setIDs.empty()) {
            result.setID = scope.setIDs.front();
            // With scope set A and no resolved sets, the result covers A. If the argument lists B,
            // setIDs stays B while setID is still A.
            if (result.setIDs.empty()) {
                result.setIDs = {scope.setIDs.front()};
            }
        }
        break;
    case ArtworkPrefetchScope::Kind::series:
        result.kind = CatalogImageDownloadScopeKind::specificSeries;
        result.seriesID = scope.seriesID;
        break;
    // Both kinds become the same job kind, so they cannot be told apart afterwards, and the
    // scope's own list is not consulted.
    case ArtworkPrefetchScope::Kind::sets:
    case ArtworkPrefetchScope::Kind::trackedSets:
        result.kind = CatalogImageDownloadScopeKind::trackedSetsAndSeries;
        break;
    }
    return result;
}

// alreadyCached is left out, and only hits found during the download count. 5 downloaded, 2 hits,
// 1 unavailable and 1 failed make 9, whatever alreadyCached holds.
std::int64_t CatalogImageDownloadJob::processedCount() const
{
    return downloaded + cacheHitsDuringDownload + unavailable + failed;
}

std::optional<double> CatalogImageDownloadJob::progressFraction() const
{
    // A preparing job has no fraction even if a total is already set. The test for zero or less
    // also keeps the division below from dividing by zero.
    if (state == CatalogImageDownloadState::preparing || totalImagesRequired <= 0) {
        return std::nullopt;
    }
    // The casts come before the division, as integer division would give 0 until the end. The cap
    // covers a count above the total: 12 of 10 gives 1.0, not 1.2.
    return std::min(static_cast<double>(processedCount()) / static_cast<double>(totalImagesRequired), 1.0);
}

std::optional<std::int64_t> CatalogImageDownloadJob::progressPercent() const
{
    const auto fraction = progressFraction();
    if (!fraction) {
        return std::nullopt;
    }
    // 1 of 8 is 12.5 percent and becomes 13. Rounding can also show 100 early: 399 of 400 is 99.75
    // percent and becomes 100, so completion must be judged by the state.
    return static_cast<std::int64_t>(std::round(*fraction * 100.0));
}

// Controls are appended in the order of the enum, which is the display order, so a new one has to
// be inserted at its matching place. A completedWithErrors job with 3 failures gets retryFailed,
// retryRemaining and downloadMissing.
std::vector<CatalogImageDownloadControl> CatalogImageDownloadJob::visibleControls() const
{
    using State = CatalogImageDownloadState;
    using Control = CatalogImageDownloadControl;
    std::vector<Control> controls;
    switch (state) {
    case State::preparing:
    case State::downloading:
        controls = {Control::pause, Control::cancel};
        break;
    case State::paused:
    case State::waitingForApp:
        controls = {Control::resume, Control::cancel};
        break;
    case State::interrupted:
        controls = {Control::resume};
        break;
    // idle and the terminal states have nothing to pause, resume or cancel; what they offer is
    // added below.
    default:
        break;
    }
    // The activity test holds failed cards back from a retry until the current run has stopped,
    // even when failures are already counted.
    if (failed > 0 && !isActive(state)) {
        controls.push_back(Control::retryFailed);
    }
    // completed is absent because it left nothing to fetch again, and idle because it has not run.
    // An interrupted job gets this in addition to resume.
    if (state == State::interrupted || state == State::completedWithErrors || state == State::cancelled ||
        state == State::failed) {
        controls.push_back(Control::retryRemaining);
    }
    if (!isActive(state)) {
        controls.push_back(Control::downloadMissing);
    }
    return controls;
}

void to_json(nlohmann::json& json, const CatalogImageDownloadScope& scope)
{
    json = nlohmann::json::object();
    json["kind"] = std::string(toString(scope.kind));
    json["title"] = scope.title;
    putIfPresent(json, "setID", scope.setID);
    putIfPresent(json, "seriesID", scope.seriesID);
    // Written even when empty, because the reader demands this key, unlike the two optional
    // identifiers above.
    json["setIDs"] = scope.setIDs;
}

// Fields are assigned one by one, so a throw part way leaves the target half filled; use it only
// when decoding succeeds.
void from_json(const nlohmann::json& json, CatalogImageDownloadScope& scope)
{
    scope.kind = scopeKindTexts.decodeText(json.at("kind").get<std::string>());
    scope.title = json.at("title").get<std::string>();
    scope.setID = optionalValue<SetID>(json, "setID");
    scope.seriesID = optionalValue<SeriesID>(json, "seriesID");
    scope.setIDs = json.at("setIDs").get<std::vector<SetID>>();
}

// Every counter is written, zeros included, since the reader requires each of them. Optional
// fields are left out when they hold nothing.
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
    putIfPresent(json, "currentCardID", job.currentCardID);
    putIfPresent(json, "currentCardName", job.currentCardName);
    putIfPresent(json, "currentCollectorNumber", job.currentCollectorNumber);
    putIfPresent(json, "currentSetName", job.currentSetName);
    putIfPresent(json, "lastErrorSummary", job.lastErrorSummary);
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
    // Cleared first so that decoding into a reused job cannot keep an earlier completion time. A
    // missing key and an explicit null both mean not completed.
    job.completedAt = std::nullopt;
    if (json.contains("completedAt") && !json.at("completedAt").is_null()) {
        job.completedAt = JSONCoding::decodeDate(json.at("completedAt"));
    }
    // Each counter is read on its own; nothing here checks that they agree with one another or
    // with the state.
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
    // These describe the card in progress and the last error, so a job without them is still
    // valid.
    job.currentCardID = optionalValue<std::string>(json, "currentCardID");
    job.currentCardName = optionalValue<std::string>(json, "currentCardName");
    job.currentCollectorNumber = optionalValue<std::string>(json, "currentCollectorNumber");
    job.currentSetName = optionalValue<std::string>(json, "currentSetName");
    job.lastErrorSummary = optionalValue<std::string>(json, "lastErrorSummary");
    job.retryCount = JSONFields::requiredInteger(json, "retryCount", forKey);
    job.retryFailedOnly = json.at("retryFailedOnly").get<bool>();
}

// The scope is flattened to its title, so an entry can be read back without decoding a scope.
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
    // Any state name from the table is accepted here, not just the terminal ones, so the code that
    // makes entries has to keep to finished jobs.
    entry.state = decodeState(json.at("state"));
    entry.downloaded = JSONFields::requiredInteger(json, "downloaded", forKey);
    entry.failed = JSONFields::requiredInteger(json, "failed", forKey);
    entry.unavailable = JSONFields::requiredInteger(json, "unavailable", forKey);
}

} // namespace tessavane

/*
 * Gives sync states and stages their stored names, their JSON form and, for stages, a localized
 * title. Names and title keys come from two tables searched by value, so both directions share one
 * spelling. Writing to JSON goes through toString; reading checks for a text, looks the name up
 * and throws on an unknown one.
 */
#include "domain/models/catalog_sync/sync_status.h"

#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<SyncStatus, std::string_view>, 4> statusNames{{
    {SyncStatus::running, "running"},
    {SyncStatus::completed, "completed"},
    {SyncStatus::failed, "failed"},
    {SyncStatus::cancelled, "cancelled"},
}};

struct StageEntry {
    SyncStage stage;
    std::string_view name;
    std::string_view titleKey;
};

// Title keys are listed and not built from the names, because they do not all follow one pattern:
// hydrate uses "catalog_update.stage_hydrate", while cards uses "sync.cards".
constexpr std::array<StageEntry, 14> stageEntries{{
    {SyncStage::idle, "idle", "sync.idle"},
    {SyncStage::taxonomy, "taxonomy", "sync.taxonomy"},
    {SyncStage::species, "species", "sync.species"},
    {SyncStage::series, "series", "sync.series"},
    {SyncStage::sets, "sets", "sync.sets"},
    {SyncStage::cards, "cards", "sync.cards"},
    {SyncStage::relationships, "relationships", "sync.relationships"},
    {SyncStage::variants, "variants", "sync.variants"},
    {SyncStage::images, "images", "sync.images"},
    {SyncStage::recognition, "recognition", "sync.recognition"},
    {SyncStage::indexing, "indexing", "sync.indexing"},
    {SyncStage::hydrate, "hydrate", "catalog_update.stage_hydrate"},
    {SyncStage::completed, "completed", "sync.completed"},
    {SyncStage::failed, "failed", "sync.failed"},
}};

// Searches by value, so row order is free except for the first row: idle has to stay there, as it
// is the answer for a stage without a row.
const StageEntry& entryOf(SyncStage stage)
{
    for (const auto& entry : stageEntries) {
        if (entry.stage == stage) {
            return entry;
        }
    }
    return stageEntries.front();
}

// The second argument names the value in the error, for example "Sync stage is not a text".
std::string decodedText(const nlohmann::json& json, std::string_view what)
{
    if (!json.is_string()) {
        throw JSONCoding::DecodingError(std::string(what) + " is not a text");
    }
    return json.get<std::string>();
}

} // namespace

std::string_view toString(SyncStatus status)
{
    for (const auto& [candidate, name] : statusNames) {
        if (candidate == status) {
            return name;
        }
    }
    // A status without a row gives an empty text, unlike a stage, which falls back to idle.
    return {};
}

std::optional<SyncStatus> syncStatusFromString(std::string_view text)
{
    for (const auto& [status, name] : statusNames) {
        if (name == text) {
            return status;
        }
    }
    return std::nullopt;
}

std::string_view toString(SyncStage stage)
{
    return entryOf(stage).name;
}

std::optional<SyncStage> syncStageFromString(std::string_view text)
{
    for (const auto& entry : stageEntries) {
        if (entry.name == text) {
            return entry.stage;
        }
    }
    return std::nullopt;
}

// Returns the lookup key, not display text; title() turns it into that.
std::string_view titleKey(SyncStage stage)
{
    return entryOf(stage).titleKey;
}

std::string title(SyncStage stage)
{
    return L10n::text(titleKey(stage));
}

void to_json(nlohmann::json& json, SyncStatus status)
{
    json = std::string(toString(status));
}

void from_json(const nlohmann::json& json, SyncStatus& status)
{
    const auto text = decodedText(json, "Sync status");
    const auto decoded = syncStatusFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown sync status: " + text);
    }
    // Assigned after both checks, so an unknown name leaves the caller's status untouched.
    status = *decoded;
}

void to_json(nlohmann::json& json, SyncStage stage)
{
    json = std::string(toString(stage));
}

// Works as the status reader does: "cards" gives SyncStage::cards, and a name outside stageEntries
// throws with that name in the message.
void from_json(const nlohmann::json& json, SyncStage& stage)
{
    const auto text = decodedText(json, "Sync stage");
    const auto decoded = syncStageFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown sync stage: " + text);
    }
    stage = *decoded;
}

} // namespace tessavane

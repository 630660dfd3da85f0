/*
 * Holds the fixed texts of SyncStatus and SyncStage and the functions that convert them. One name
 * table per enum serves both the plain string functions and the JSON hooks, so stored text and
 * JSON use the same spelling. Display titles take a separate path: title looks up a key with
 * titleKey and has L10n turn it into text.
 */
#include "models/catalog_transfer/sync_status.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// These texts are part of saved jobs. Renaming one would make a job saved with the old text fail
// to decode.
constexpr auto syncStatusNames = enumNames<SyncStatus>({.what = "sync status", .notText = "Sync status is not a text"},
                                                       {
                                                           {SyncStatus::running, "running"},
                                                           {SyncStatus::completed, "completed"},
                                                           {SyncStatus::failed, "failed"},
                                                           {SyncStatus::cancelled, "cancelled"},
                                                       });

// The texts match the case names and are meant for storage; what the user reads comes from
// stageTitles below.
constexpr auto syncStatusStageNames = enumNames<SyncStage>(
    {.what = "sync stage", .notText = "Sync stage is not a text"}, {
                                                                       {SyncStage::idle, "idle"},
                                                                       {SyncStage::taxonomy, "taxonomy"},
                                                                       {SyncStage::species, "species"},
                                                                       {SyncStage::series, "series"},
                                                                       {SyncStage::sets, "sets"},
                                                                       {SyncStage::cards, "cards"},
                                                                       {SyncStage::relationships, "relationships"},
                                                                       {SyncStage::variants, "variants"},
                                                                       {SyncStage::images, "images"},
                                                                       {SyncStage::recognition, "recognition"},
                                                                       {SyncStage::indexing, "indexing"},
                                                                       {SyncStage::hydrate, "hydrate"},
                                                                       {SyncStage::completed, "completed"},
                                                                       {SyncStage::failed, "failed"},
                                                                   });

struct StageTitle {
    SyncStage stage;
    std::string_view titleKey;
};

// A new stage needs a row here as well as in the name table, and the array size must grow with it.
// The hydrate key has a different prefix from the others, so keys cannot be built from the stage
// name.
constexpr std::array<StageTitle, 14> stageTitles{{
    {SyncStage::idle, "sync.idle"},
    {SyncStage::taxonomy, "sync.taxonomy"},
    {SyncStage::species, "sync.species"},
    {SyncStage::series, "sync.series"},
    {SyncStage::sets, "sync.sets"},
    {SyncStage::cards, "sync.cards"},
    {SyncStage::relationships, "sync.relationships"},
    {SyncStage::variants, "sync.variants"},
    {SyncStage::images, "sync.images"},
    {SyncStage::recognition, "sync.recognition"},
    {SyncStage::indexing, "sync.indexing"},
    {SyncStage::hydrate, "catalog_update.stage_hydrate"},
    {SyncStage::completed, "sync.completed"},
    {SyncStage::failed, "sync.failed"},
}};

} // namespace

std::string_view toString(SyncStatus status)
{
    return syncStatusNames.toString(status);
}

std::optional<SyncStatus> syncStatusFromString(std::string_view text)
{
    return syncStatusNames.fromString(text);
}

std::string_view toString(SyncStage stage)
{
    return syncStatusStageNames.toString(stage, "idle");
}

std::optional<SyncStage> syncStageFromString(std::string_view text)
{
    return syncStatusStageNames.fromString(text);
}

// A linear search is enough for 14 rows. A stage without a row gets the key of the first one,
// "sync.idle", so the idle row has to stay in front.
std::string_view titleKey(SyncStage stage)
{
    for (const auto& entry : stageTitles) {
        if (entry.stage == stage) {
            return entry.titleKey;
        }
    }
    return stageTitles.front().titleKey;
}

std::string title(SyncStage stage)
{
    return L10n::text(titleKey(stage));
}

// nlohmann::json finds these hooks by argument-dependent lookup, so they must stay in the
// namespace of the enums. Without them the library would write an enum as its number, and
// reordering the cases would change the meaning of saved data.
void to_json(nlohmann::json& json, SyncStatus status)
{
    json = syncStatusNames.encode(status);
}

void from_json(const nlohmann::json& json, SyncStatus& status)
{
    // The assignment happens only after decode returns, so when it throws, the caller's status
    // keeps its old value.
    status = syncStatusNames.decode(json);
}

void to_json(nlohmann::json& json, SyncStage stage)
{
    json = syncStatusStageNames.encode(stage);
}

void from_json(const nlohmann::json& json, SyncStage& stage)
{
    // As with the status, a failed decode leaves the stage untouched.
    stage = syncStatusStageNames.decode(json);
}

} // namespace tessavane

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Running or finished state of a catalog update; stored as the case name.
enum class SyncStatus {
    running,
    completed,
    failed,
    cancelled,
};

std::string_view toString(SyncStatus status);
std::optional<SyncStatus> syncStatusFromString(std::string_view text);

// Stage of a catalog update; stored as the case name.
enum class SyncStage {
    idle,
    taxonomy,
    species,
    series,
    sets,
    cards,
    relationships,
    variants,
    images,
    recognition,
    indexing,
    hydrate,
    completed,
    failed,
};

std::string_view toString(SyncStage stage);
std::optional<SyncStage> syncStageFromString(std::string_view text);
// Localization key of the stage's display title.
std::string_view titleKey(SyncStage stage);
std::string title(SyncStage stage);

// Decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, SyncStatus status);
void from_json(const nlohmann::json& json, SyncStatus& status);
void to_json(nlohmann::json& json, SyncStage stage);
void from_json(const nlohmann::json& json, SyncStage& stage);

} // namespace tessavane

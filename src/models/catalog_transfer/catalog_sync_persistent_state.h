#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/catalog_sync_failure_code.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Where a catalog transfer stands; the raw text is the case name.
enum class CatalogSyncRuntimeState {
    idle,
    checking,
    preparing,
    waitingForApproval,
    sending,
    receiving,
    validating,
    installing,
    completed,
    failed,
    cancelled,
};

std::string_view toString(CatalogSyncRuntimeState state);
// checking to installing.
bool isInProgress(CatalogSyncRuntimeState state);
std::optional<CatalogSyncRuntimeState> catalogSyncRuntimeStateFromString(std::string_view text);
void to_json(nlohmann::json& json, CatalogSyncRuntimeState state);
void from_json(const nlohmann::json& json, CatalogSyncRuntimeState& state);

// The durable summary of catalog sync, kept as JSON in the database metadata.
struct CatalogSyncPersistentState {
    std::optional<Timestamp> lastSuccessfulDesktopSyncAt;
    std::optional<std::string> lastSuccessfulDeviceName;
    std::optional<std::string> lastSuccessfulCatalogVersion;
    std::optional<std::string> lastSuccessfulFingerprint;
    std::optional<Timestamp> lastSyncAttemptAt;
    std::optional<Timestamp> lastSyncFailureAt;
    std::optional<CatalogSyncFailureCode> lastSyncFailureCode;
    std::optional<std::string> lastSyncFailureMessage;
    CatalogSyncRuntimeState currentSyncState = CatalogSyncRuntimeState::idle;

    static CatalogSyncPersistentState idle() { return {}; }

    void forgetLastFailure()
    {
        lastSyncFailureAt.reset();
        lastSyncFailureCode.reset();
        lastSyncFailureMessage.reset();
    }

    // A state saved while a transfer was under way, as read at the next launch: failed, interrupted at `now`,
    // keeping a failure already recorded. Any other state comes back unchanged.
    CatalogSyncPersistentState resolvingStaleLaunchState(Timestamp now) const;

    friend bool operator==(const CatalogSyncPersistentState&, const CatalogSyncPersistentState&) = default;
};

// Absent fields are left out; only currentSyncState is required. Unknown case texts and unreadable dates throw
// JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const CatalogSyncPersistentState& state);
void from_json(const nlohmann::json& json, CatalogSyncPersistentState& state);

} // namespace tessavane

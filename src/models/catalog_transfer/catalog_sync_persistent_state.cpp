/*
 * Reads and writes the durable summary of catalog sync as JSON, and repairs a summary that was
 * saved in the middle of a transfer. The run state and the failure code are stored as their case
 * names, through the enum conversions, while the other fields go through the shared field helpers.
 * After decoding, a caller at launch passes the summary through resolvingStaleLaunchState, since a
 * saved "receiving" no longer has a transfer behind it.
 */
#include "models/catalog_transfer/catalog_sync_persistent_state.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "foundation/localization/l10n.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// The texts end up in saved summaries, so a renamed one makes an older summary undecodable.
constexpr auto runtimeStateTexts =
    enumNames<CatalogSyncRuntimeState>({.what = "catalog sync state", .unknownAsJSON = true},
                                       {
                                           {CatalogSyncRuntimeState::idle, "idle"},
                                           {CatalogSyncRuntimeState::checking, "checking"},
                                           {CatalogSyncRuntimeState::preparing, "preparing"},
                                           {CatalogSyncRuntimeState::waitingForApproval, "waitingForApproval"},
                                           {CatalogSyncRuntimeState::sending, "sending"},
                                           {CatalogSyncRuntimeState::receiving, "receiving"},
                                           {CatalogSyncRuntimeState::validating, "validating"},
                                           {CatalogSyncRuntimeState::installing, "installing"},
                                           {CatalogSyncRuntimeState::completed, "completed"},
                                           {CatalogSyncRuntimeState::failed, "failed"},
                                           {CatalogSyncRuntimeState::cancelled, "cancelled"},
                                       });

using JSONFields::optionalDate;
using JSONFields::optionalText;
using JSONFields::putDateIfPresent;
using JSONFields::putIfPresent;

} // namespace

std::string_view toString(CatalogSyncRuntimeState state)
{
    // The fallback is a real state, and one that does not count as in progress.
    return runtimeStateTexts.toString(state, "idle");
}

std::optional<CatalogSyncRuntimeState> catalogSyncRuntimeStateFromString(std::string_view text)
{
    return runtimeStateTexts.fromString(text);
}

bool isInProgress(CatalogSyncRuntimeState state)
{
    // Relies on the declaration order of the enum: every state between checking and installing
    // counts, including waitingForApproval, and idle, completed, failed and cancelled fall
    // outside. A new state must be placed with this range in mind.
    return state >= CatalogSyncRuntimeState::checking && state <= CatalogSyncRuntimeState::installing;
}

CatalogSyncPersistentState CatalogSyncPersistentState::resolvingStaleLaunchState(Timestamp now) const
{
    if (!isInProgress(currentSyncState)) {
        return *this;
    }
    // Works on a copy, so the caller has to store the result for the repair to last.
    auto resolved = *this;
    resolved.currentSyncState = CatalogSyncRuntimeState::failed;
    // The failure fields are filled in one at a time, each only if empty. A summary saved as
    // "sending" with no failure gets `now` and transferInterrupted; one that already holds a
    // failure time keeps it, although the state still becomes failed.
    resolved.lastSyncFailureAt = lastSyncFailureAt.value_or(now);
    resolved.lastSyncFailureCode = lastSyncFailureCode.value_or(CatalogSyncFailureCode::transferInterrupted);
    // Tested explicitly instead of using value_or, which would look up the text even when a
    // message is already there.
    if (!resolved.lastSyncFailureMessage) {
        resolved.lastSyncFailureMessage = L10n::text(userMessageKey(CatalogSyncFailureCode::transferInterrupted));
    }
    return resolved;
}

void to_json(nlohmann::json& json, CatalogSyncRuntimeState state)
{
    json = runtimeStateTexts.encode(state);
}

void from_json(const nlohmann::json& json, CatalogSyncRuntimeState& state)
{
    state = runtimeStateTexts.decode(json);
}

void to_json(nlohmann::json& json, const CatalogSyncPersistentState& state)
{
    // Starts as an empty object, so the helpers have something to add keys to and no empty field
    // leaves a null behind.
    json = nlohmann::json::object();
    // The key names differ from the field names here and on the next line. They must match the
    // ones from_json reads: since both are optional, a mismatch would not throw but quietly lose
    // the values.
    putDateIfPresent(json, "lastSuccessfulMacSyncAt", state.lastSuccessfulDesktopSyncAt);
    putIfPresent(json, "lastSuccessfulMacName", state.lastSuccessfulDeviceName);
    putIfPresent(json, "lastSuccessfulCatalogVersion", state.lastSuccessfulCatalogVersion);
    putIfPresent(json, "lastSuccessfulFingerprint", state.lastSuccessfulFingerprint);
    putDateIfPresent(json, "lastSyncAttemptAt", state.lastSyncAttemptAt);
    putDateIfPresent(json, "lastSyncFailureAt", state.lastSyncFailureAt);
    if (state.lastSyncFailureCode) {
        // Uses the enum's own to_json, so the case name is stored and not its number; reordering
        // the codes does not affect saved summaries.
        json["lastSyncFailureCode"] = *state.lastSyncFailureCode;
    }
    putIfPresent(json, "lastSyncFailureMessage", state.lastSyncFailureMessage);
    // Written unconditionally, as reading fails without it.
    json["currentSyncState"] = state.currentSyncState;
}

void from_json(const nlohmann::json& json, CatalogSyncPersistentState& state)
{
    CatalogSyncPersistentState decoded;
    // A null counts as a missing key here, unlike in the optional fields below, where null simply
    // means empty. The get call goes through the state's from_json, so an unknown state name
    // throws.
    decoded.currentSyncState =
        JSONFields::required(json, "currentSyncState", JSONFields::Null::isMissing).get<CatalogSyncRuntimeState>();
    decoded.lastSuccessfulDesktopSyncAt = optionalDate(json, "lastSuccessfulMacSyncAt");
    decoded.lastSuccessfulDeviceName = optionalText(json, "lastSuccessfulMacName");
    decoded.lastSuccessfulCatalogVersion = optionalText(json, "lastSuccessfulCatalogVersion");
    decoded.lastSuccessfulFingerprint = optionalText(json, "lastSuccessfulFingerprint");
    decoded.lastSyncAttemptAt = optionalDate(json, "lastSyncAttemptAt");
    decoded.lastSyncFailureAt = optionalDate(json, "lastSyncFailureAt");
    // The pointer is null when there is no code to read. A code that is present but unknown throws
    // and fails the whole summary, instead of being dropped.
    if (const auto* code = JSONFields::optional(json, "lastSyncFailureCode")) {
        decoded.lastSyncFailureCode = code->get<CatalogSyncFailureCode>();
    }
    decoded.lastSyncFailureMessage = optionalText(json, "lastSyncFailureMessage");
    // Reached only when every field has decoded, so the caller never sees a half-read summary.
    state = std::move(decoded);
}

} // namespace tessavane

/*
 * Converts the saved record of catalog syncing, and the runtime state inside it, to and from JSON.
 * Writing leaves out optional fields that have no value, and reading takes a missing key or null
 * as no value, so the two sides agree. currentSyncState is the one field that must be present. The
 * nested state and failure code go through their own JSON hooks.
 */
#include "domain/models/catalog_sync/catalog_sync_persistent_state.h"

#include "foundation/json/json_coding.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

using JSONCoding::DecodingError;

// Serves both directions. These texts are what the saved JSON holds, so after a rename a record
// written with the old text no longer decodes: from_json throws on a text without a row.
constexpr std::array<std::pair<CatalogSyncRuntimeState, std::string_view>, 11> runtimeStateTexts{{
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
}};

// Folds a missing key and null into a null pointer. Any other result points into the object and is
// valid while that object lives unchanged.
const nlohmann::json* member(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<Timestamp> optionalDate(const nlohmann::json& object, const char* key)
{
    const auto* value = member(object, key);
    return value ? std::optional(JSONCoding::decodeDate(*value)) : std::nullopt;
}

// Absence is accepted but a wrong type is not: null gives no value, while the number 5 throws with
// the key in the message.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
{
    const auto* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw DecodingError(std::string("Expected a text: ") + key);
    }
    return value->get<std::string>();
}

// Leaves the key out when there is no value, which optionalDate reads back as no value.
void putDate(nlohmann::json& json, const char* key, const std::optional<Timestamp>& value)
{
    if (value) {
        json[key] = JSONCoding::encodeDate(*value);
    }
}

void putText(nlohmann::json& json, const char* key, const std::optional<std::string>& value)
{
    if (value) {
        json[key] = *value;
    }
}

} // namespace

std::string_view toString(CatalogSyncRuntimeState state)
{
    for (const auto& [candidate, text] : runtimeStateTexts) {
        if (candidate == state) {
            return text;
        }
    }
    // Reached by a state without a row in the table; the result is still a text that from_json can
    // read.
    return "idle";
}

std::optional<CatalogSyncRuntimeState> catalogSyncRuntimeStateFromString(std::string_view text)
{
    for (const auto& [state, candidate] : runtimeStateTexts) {
        if (candidate == text) {
            return state;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, CatalogSyncRuntimeState state)
{
    json = std::string(toString(state));
}

void from_json(const nlohmann::json& json, CatalogSyncRuntimeState& state)
{
    // A value that is not a text takes the same error path as an unknown name, and dump() makes
    // either printable for the message.
    const auto decoded = json.is_string() ? catalogSyncRuntimeStateFromString(json.get<std::string>()) : std::nullopt;
    if (!decoded) {
        throw DecodingError("Unknown catalog sync state: " + json.dump());
    }
    state = *decoded;
}

void to_json(nlohmann::json& json, const CatalogSyncPersistentState& state)
{
    // Starts from an empty object, so nothing the target held before remains in the record.
    json = nlohmann::json::object();
    putDate(json, "lastSuccessfulMacSyncAt", state.lastSuccessfulMacSyncAt);
    putText(json, "lastSuccessfulMacName", state.lastSuccessfulMacName);
    putText(json, "lastSuccessfulCatalogVersion", state.lastSuccessfulCatalogVersion);
    putText(json, "lastSuccessfulFingerprint", state.lastSuccessfulFingerprint);
    putDate(json, "lastSyncAttemptAt", state.lastSyncAttemptAt);
    putDate(json, "lastSyncFailureAt", state.lastSyncFailureAt);
    if (state.lastSyncFailureCode) {
        json["lastSyncFailureCode"] = *state.lastSyncFailureCode;
    }
    putText(json, "lastSyncFailureMessage", state.lastSyncFailureMessage);
    // Written without a condition because from_json rejects a record that lacks it.
    json["currentSyncState"] = state.currentSyncState;
}

void from_json(const nlohmann::json& json, CatalogSyncPersistentState& state)
{
    if (!json.is_object()) {
        throw DecodingError("Expected an object");
    }
    // Since member treats null as missing, a null state is reported as a missing key too.
    const auto* current = member(json, "currentSyncState");
    if (!current) {
        throw DecodingError("Missing key: currentSyncState");
    }
    // Decoding fills a local record that replaces the target at the end. If a field throws
    // halfway, the caller's state keeps its old values and is not a mix of both.
    CatalogSyncPersistentState decoded;
    decoded.currentSyncState = current->get<CatalogSyncRuntimeState>();
    decoded.lastSuccessfulMacSyncAt = optionalDate(json, "lastSuccessfulMacSyncAt");
    decoded.lastSuccessfulMacName = optionalText(json, "lastSuccessfulMacName");
    decoded.lastSuccessfulCatalogVersion = optionalText(json, "lastSuccessfulCatalogVersion");
    decoded.lastSuccessfulFingerprint = optionalText(json, "lastSuccessfulFingerprint");
    decoded.lastSyncAttemptAt = optionalDate(json, "lastSyncAttemptAt");
    decoded.lastSyncFailureAt = optionalDate(json, "lastSyncFailureAt");
    if (const auto* code = member(json, "lastSyncFailureCode")) {
        decoded.lastSyncFailureCode = code->get<CatalogSyncFailureCode>();
    }
    decoded.lastSyncFailureMessage = optionalText(json, "lastSyncFailureMessage");
    state = std::move(decoded);
}

} // namespace tessavane

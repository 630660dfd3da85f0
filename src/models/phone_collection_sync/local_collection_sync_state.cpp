/*
 * Gives the sync states and phases their names, stores the durable summary as JSON, and computes
 * the progress share. The session phase is the finer view of a running sync, and runtimeState
 * reduces it to the state that is shown and stored. Encoding and decoding share one name table and
 * the same keys, so a change to either has to be made on both sides. Progress stands apart and
 * works from its own counters.
 */
#include "models/phone_collection_sync/local_collection_sync_state.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using State = LocalCollectionSyncRuntimeState;
using Phase = LocalCollectionSyncSessionPhase;

// These names are written to the database as well as shown by toString. After a change of
// spelling, a stored summary holding the old name would decode to none, and with it all its
// revisions and tokens.
constexpr auto runtimeStateNames = enumNames<State>({.what = "collection sync state", .unknownAsJSON = true},
                                                    {
                                                        {State::idle, "idle"},
                                                        {State::connecting, "connecting"},
                                                        {State::exchangingManifests, "exchangingManifests"},
                                                        {State::sending, "sending"},
                                                        {State::receiving, "receiving"},
                                                        {State::transferringImages, "transferringImages"},
                                                        {State::merging, "merging"},
                                                        {State::completed, "completed"},
                                                        {State::failed, "failed"},
                                                        {State::cancelled, "cancelled"},
                                                    });

// In this file the phase names are only written out through toString and not read back, so they
// carry no stored data.
constexpr auto phaseNames = enumNames<Phase>({.what = "collection sync phase", .unknownAsJSON = true},
                                             {
                                                 {Phase::idle, "idle"},
                                                 {Phase::preparing, "preparing"},
                                                 {Phase::negotiating, "negotiating"},
                                                 {Phase::transferring, "transferring"},
                                                 {Phase::applying, "applying"},
                                                 {Phase::verifying, "verifying"},
                                                 {Phase::acknowledging, "acknowledging"},
                                                 {Phase::completed, "completed"},
                                                 {Phase::failed, "failed"},
                                                 {Phase::cancelled, "cancelled"},
                                                 {Phase::disconnected, "disconnected"},
                                             });

} // namespace

std::string_view toString(LocalCollectionSyncRuntimeState state)
{
    return runtimeStateNames.toString(state);
}

std::string_view toString(LocalCollectionSyncSessionPhase phase)
{
    return phaseNames.toString(phase);
}

// Several phases share a state, so the phase cannot be recovered from the result. No phase leads
// to `connecting` or `receiving`; a caller that wants those has to set them itself.
LocalCollectionSyncRuntimeState runtimeState(LocalCollectionSyncSessionPhase phase)
{
    switch (phase) {
    case Phase::idle:
        return State::idle;
    case Phase::preparing:
    case Phase::negotiating:
        return State::exchangingManifests;
    case Phase::transferring:
        return State::sending;
    case Phase::applying:
    case Phase::acknowledging:
        return State::merging;
    case Phase::verifying:
        return State::transferringImages;
    case Phase::completed:
        return State::completed;
    // A lost connection is reported as a failure, while a cancelled sync keeps a state of its own.
    case Phase::failed:
    case Phase::disconnected:
        return State::failed;
    case Phase::cancelled:
        return State::cancelled;
    }
    // Reached only by a value outside the enumeration, since every phase has a case. Leaving out a
    // default label lets the compiler warn when a new phase is not handled.
    return State::failed;
}

std::string encodeLocalCollectionSyncState(const LocalCollectionSyncPersistentState& state)
{
    // The state is stored by name rather than by number, so reordering the enumerators does not
    // change what stored summaries mean.
    nlohmann::json json{
        {"lastReceivedRevision", state.lastReceivedRevision},
        {"lastSentRevision", state.lastSentRevision},
        {"protocolVersion", state.protocolVersion},
        {"currentSyncState", runtimeStateNames.encode(state.currentSyncState)},
        {"lastUploadedCount", state.lastUploadedCount},
        {"lastDownloadedCount", state.lastDownloadedCount},
        {"lastImagesTransferred", state.lastImagesTransferred},
        {"lastConflicts", state.lastConflicts},
    };
    JSONFields::putIfPresent(json, "pairedDeviceID", state.pairedDeviceID);
    JSONFields::putIfPresent(json, "pairedDeviceName", state.pairedDeviceName);
    JSONFields::putDateIfPresent(json, "lastSuccessfulSync", state.lastSuccessfulSync);
    JSONFields::putIfPresent(json, "lastSyncToken", state.lastSyncToken);
    JSONFields::putIfPresent(json, "lastError", state.lastError);
    // With `replace`, bytes that are not valid UTF-8, for instance in a device name or error text,
    // become U+FFFD instead of making the encoding throw.
    return JSONCoding::compactText(json, nlohmann::json::error_handler_t::replace);
}

// All or nothing: the fields are filled into a local value, and any exception on the way gives
// none rather than a partly read summary. The protocol version is read but not compared.
std::optional<LocalCollectionSyncPersistentState> decodeLocalCollectionSyncState(std::string_view text)
{
    try {
        const auto json = JSONCoding::parse(text);
        LocalCollectionSyncPersistentState state;
        state.pairedDeviceID = JSONFields::optionalText(json, "pairedDeviceID");
        state.pairedDeviceName = JSONFields::optionalText(json, "pairedDeviceName");
        state.lastSuccessfulSync = JSONFields::optionalDate(json, "lastSuccessfulSync");
        state.lastReceivedRevision = JSONFields::requiredInteger(json, "lastReceivedRevision");
        state.lastSentRevision = JSONFields::requiredInteger(json, "lastSentRevision");
        state.lastSyncToken = JSONFields::optionalText(json, "lastSyncToken");
        state.lastError = JSONFields::optionalText(json, "lastError");
        state.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
        state.currentSyncState = runtimeStateNames.decode(JSONFields::required(json, "currentSyncState"));
        state.lastUploadedCount = JSONFields::requiredInteger(json, "lastUploadedCount");
        state.lastDownloadedCount = JSONFields::requiredInteger(json, "lastDownloadedCount");
        state.lastImagesTransferred = JSONFields::requiredInteger(json, "lastImagesTransferred");
        state.lastConflicts = JSONFields::requiredInteger(json, "lastConflicts");
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double LocalCollectionSyncProgress::fraction() const
{
    // Tested before the totals, so that a sync with nothing to transfer still ends at 1 instead of
    // 0.
    if (stage == "complete") {
        return 1.0;
    }
    // Each total is raised to 0 on its own, so a negative one does not eat into the other: -1
    // records and 4 images make 4, not 3.
    const auto total = std::max<std::int64_t>(recordsTotal, 0) + std::max<std::int64_t>(imagesTotal, 0);
    // Prevents a division by zero before any total is known.
    if (total == 0) {
        return 0.0;
    }
    // Records and images weigh the same: 30 of 40 records and 5 of 10 images give 35 / 50 = 0.7.
    // The cap covers counters that run past the totals, such as 12 of 10.
    return std::min(1.0, static_cast<double>(recordsCompleted + imagesCompleted) / static_cast<double>(total));
}

} // namespace tessavane

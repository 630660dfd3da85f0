/*
 * Builds checklist rows, counts the observations of a session and converts sessions, observations
 * and resolutions to and from JSON. Writing and reading are separate functions that agree only
 * through their key names, so a field added or renamed in one must be changed in the other. The
 * counts stored in a session are written and read as they stand and are not recomputed from
 * observations here.
 */
#include "models/audit/audit_records.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tessavane {
namespace {

using nlohmann::json;

using JSONFields::decodeOptional;
using JSONFields::decodeRequired;

} // namespace

// Fills only the location, slot, expected card and result. The observed card, resolution and date
// keep their defaults, since a checklist is made without any observation.
AuditExportRow AuditExportRow::checklistRow(std::string locationName, std::optional<std::int64_t> page,
                                            std::optional<std::int64_t> slot, std::string cardName)
{
    AuditExportRow row;
    row.locationName = std::move(locationName);
    row.slot = checklistSlotText(page, slot);
    row.expectedCard = std::move(cardName);
    row.result = std::string(checklistResult);
    return row;
}

// Page 2 with slot 5 gives "p2s5", and page 2 without a slot gives "p2s0". Slot 7 without a page
// gives "7", and neither gives an empty text.
std::string AuditExportRow::checklistSlotText(std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    if (page) {
        return "p" + std::to_string(*page) + "s" + std::to_string(slot.value_or(0));
    }
    return slot ? std::to_string(*slot) : std::string();
}

// Tallies the list in one pass. Verified counts distinct copies, the other three count
// observations. Two verified scans of copy A plus one verified observation without a copy give
// verified 2. An empty list gives zero throughout.
AuditSessionCounts AuditSessionCounts::counting(const std::vector<AuditObservation>& observations)
{
    AuditSessionCounts counts;
    // A set, so that scanning the same copy again does not raise the verified count.
    std::set<std::string> verifiedKeys;
    for (const auto& observation : observations) {
        switch (observation.result) {
        case AuditObservationResult::verified:
            // Keys of copies and of observations are both plain identifier texts, as in the store's recount.
            verifiedKeys.insert(observation.collectionItemID ? observation.collectionItemID->rawValue()
                                                             : observation.id.rawValue());
            break;
        case AuditObservationResult::missing:
            ++counts.missing;
            break;
        default:
            break;
        }
        // Stands outside the switch because the group is defined by the predicate, not by single
        // cases here. Resolved observations are included, as they are for missing.
        if (countsAsUnexpected(observation.result)) {
            ++counts.unexpected;
        }
        // The only counter that drops when an observation is resolved.
        if (!observation.resolvedAt && countsAsNeedsReview(observation.result)) {
            ++counts.needsReview;
        }
    }
    // Can be set only after the loop, once the duplicate copies have fallen together.
    counts.verified = static_cast<std::int64_t>(verifiedKeys.size());
    return counts;
}

// Optional fields are left out when empty instead of being written as null. Dates go through
// JSONCoding::encodeDate so that their format stays the shared one.
void to_json(json& object, const AuditSession& session)
{
    // Starts from a fresh object, so no key from earlier content of `object` survives for a field
    // that is now absent.
    object = json::object();
    object["id"] = session.id;
    JSONFields::putIfPresent(object, "locationID", session.locationID);
    object["mode"] = session.mode;
    object["status"] = session.status;
    object["startedAt"] = JSONCoding::encodeDate(session.startedAt);
    JSONFields::putDateIfPresent(object, "completedAt", session.completedAt);
    JSONFields::putDateIfPresent(object, "pausedAt", session.pausedAt);
    object["expectedCount"] = session.expectedCount;
    object["verifiedCount"] = session.verifiedCount;
    object["missingCount"] = session.missingCount;
    object["unexpectedCount"] = session.unexpectedCount;
    object["needsReviewCount"] = session.needsReviewCount;
    JSONFields::putIfPresent(object, "locationRevision", session.locationRevision);
    JSONFields::putIfPresent(object, "notes", session.notes);
}

// Reads into a local value first and moves it over at the end, so a missing or malformed field
// that throws leaves `session` untouched.
void from_json(const json& object, AuditSession& session)
{
    AuditSession decoded;
    decodeRequired(object, "id", decoded.id);
    decodeOptional(object, "locationID", decoded.locationID);
    decodeRequired(object, "mode", decoded.mode);
    decodeRequired(object, "status", decoded.status);
    // Null::isMissing makes an explicit null count the same as an absent key for this required
    // date.
    decoded.startedAt = JSONFields::requiredDate(object, "startedAt", JSONFields::Null::isMissing);
    decoded.completedAt = JSONFields::optionalDate(object, "completedAt");
    decoded.pausedAt = JSONFields::optionalDate(object, "pausedAt");
    decodeRequired(object, "expectedCount", decoded.expectedCount);
    decodeRequired(object, "verifiedCount", decoded.verifiedCount);
    decodeRequired(object, "missingCount", decoded.missingCount);
    decodeRequired(object, "unexpectedCount", decoded.unexpectedCount);
    decodeRequired(object, "needsReviewCount", decoded.needsReviewCount);
    decodeOptional(object, "locationRevision", decoded.locationRevision);
    decodeOptional(object, "notes", decoded.notes);
    session = std::move(decoded);
}

// The enum result is written as text by its own to_json. nlohmann's default object keeps keys
// sorted, so the order of these lines does not affect the output.
void to_json(json& object, const AuditObservation& observation)
{
    object = json::object();
    object["id"] = observation.id;
    object["sessionID"] = observation.sessionID;
    JSONFields::putIfPresent(object, "expectedItemID", observation.expectedItemID);
    JSONFields::putIfPresent(object, "collectionItemID", observation.collectionItemID);
    JSONFields::putIfPresent(object, "expectedLocationID", observation.expectedLocationID);
    JSONFields::putIfPresent(object, "observedCardID", observation.observedCardID);
    JSONFields::putIfPresent(object, "observedVariantID", observation.observedVariantID);
    JSONFields::putIfPresent(object, "observedLocationID", observation.observedLocationID);
    JSONFields::putIfPresent(object, "slotIdentifier", observation.slotIdentifier);
    object["result"] = observation.result;
    JSONFields::putIfPresent(object, "recognitionConfidence", observation.recognitionConfidence);
    JSONFields::putIfPresent(object, "scanID", observation.scanID);
    JSONFields::putIfPresent(object, "notes", observation.notes);
    object["createdAt"] = JSONCoding::encodeDate(observation.createdAt);
    JSONFields::putDateIfPresent(object, "resolvedAt", observation.resolvedAt);
}

// Only the ID, session, result and creation date are required. The rest depends on the kind of
// finding, so an absent key simply leaves that field empty. As with sessions, a failure leaves
// `observation` unchanged.
void from_json(const json& object, AuditObservation& observation)
{
    AuditObservation decoded;
    decodeRequired(object, "id", decoded.id);
    decodeRequired(object, "sessionID", decoded.sessionID);
    decodeOptional(object, "expectedItemID", decoded.expectedItemID);
    decodeOptional(object, "collectionItemID", decoded.collectionItemID);
    decodeOptional(object, "expectedLocationID", decoded.expectedLocationID);
    decodeOptional(object, "observedCardID", decoded.observedCardID);
    decodeOptional(object, "observedVariantID", decoded.observedVariantID);
    decodeOptional(object, "observedLocationID", decoded.observedLocationID);
    decodeOptional(object, "slotIdentifier", decoded.slotIdentifier);
    decodeRequired(object, "result", decoded.result);
    decodeOptional(object, "recognitionConfidence", decoded.recognitionConfidence);
    decodeOptional(object, "scanID", decoded.scanID);
    decodeOptional(object, "notes", decoded.notes);
    decoded.createdAt = JSONFields::requiredDate(object, "createdAt", JSONFields::Null::isMissing);
    // An absent date means the observation is still unresolved, which is what makes it count
    // toward needs-review in counting().
    decoded.resolvedAt = JSONFields::optionalDate(object, "resolvedAt");
    observation = std::move(decoded);
}

void to_json(json& object, const AuditResolution& resolution)
{
    object = json::object();
    object["id"] = resolution.id;
    object["sessionID"] = resolution.sessionID;
    JSONFields::putIfPresent(object, "observationID", resolution.observationID);
    JSONFields::putIfPresent(object, "expectedItemID", resolution.expectedItemID);
    object["kind"] = resolution.kind;
    JSONFields::putIfPresent(object, "collectionItemID", resolution.collectionItemID);
    JSONFields::putIfPresent(object, "notes", resolution.notes);
    object["createdAt"] = JSONCoding::encodeDate(resolution.createdAt);
    JSONFields::putIfPresent(object, "targetLocationID", resolution.targetLocationID);
    JSONFields::putIfPresent(object, "targetQuantity", resolution.targetQuantity);
}

// The ID, session, kind and creation date are required. Whether a target location or quantity fits
// the kind is not checked here, so a caller that relies on one must test for it.
void from_json(const json& object, AuditResolution& resolution)
{
    AuditResolution decoded;
    decodeRequired(object, "id", decoded.id);
    decodeRequired(object, "sessionID", decoded.sessionID);
    decodeOptional(object, "observationID", decoded.observationID);
    decodeOptional(object, "expectedItemID", decoded.expectedItemID);
    decodeRequired(object, "kind", decoded.kind);
    decodeOptional(object, "collectionItemID", decoded.collectionItemID);
    decodeOptional(object, "notes", decoded.notes);
    decoded.createdAt = JSONFields::requiredDate(object, "createdAt", JSONFields::Null::isMissing);
    decodeOptional(object, "targetLocationID", decoded.targetLocationID);
    decodeOptional(object, "targetQuantity", decoded.targetQuantity);
    resolution = std::move(decoded);
}

} // namespace tessavane

/*
 * Turns audit sessions, observations and resolutions into JSON objects and back, builds checklist
 * rows for export and counts results over a list of observations. The decode helpers raise
 * JSONCoding::DecodingError when a required key is absent or null, while an optional key may be
 * either. The encode helpers leave out an empty optional. Each from_json fills a local record and
 * moves it into the caller's object as its last step. Key names are written out separately in
 * to_json and from_json, so the two must change together.
 */
#include "domain/models/audit/audit_records.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tessavane {
namespace {

using nlohmann::json;

// Returns a reference into the given object, so the result is usable only while that object lives
// and keeps the entry. Null counts as missing: {"id": null} fails just as {} does.
const json& requiredValue(const json& object, const char* key)
{
    // On an array or a number, find would return end, and the error would name a missing key
    // instead of the wrong shape.
    if (!object.is_object()) {
        throw JSONCoding::DecodingError("Expected an object");
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        throw JSONCoding::DecodingError(std::string("Missing key: ") + key);
    }
    return *found;
}

// Wrong value types surface as the same decoding error as missing keys.
template <typename Value> Value decodedAs(const json& value, const char* key)
{
    try {
        // The library reports a mismatch, such as text where a number is expected, with its own
        // exception family. Only that family is translated; other exceptions pass through.
        return value.get<Value>();
    } catch (const json::exception&) {
        throw JSONCoding::DecodingError(std::string("Invalid value for key: ") + key);
    }
}

// Value is deduced from the field, so the type declared in the record decides which conversion
// runs.
template <typename Value> void decodeRequired(const json& object, const char* key, Value& field)
{
    field = decodedAs<Value>(requiredValue(object, key), key);
}

// Resets the field for an absent or null key, so no earlier value survives. There is no object
// check here: find on any other JSON type returns end and would read as an absent key.
template <typename Value> void decodeOptional(const json& object, const char* key, std::optional<Value>& field)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        field.reset();
        return;
    }
    field = decodedAs<Value>(*found, key);
}

// Dates bypass decodedAs because their format belongs to JSONCoding. What encodeDate writes must
// be read by decodeDate, not by a plain get.
void decodeRequiredDate(const json& object, const char* key, Timestamp& field)
{
    field = JSONCoding::decodeDate(requiredValue(object, key));
}

void decodeOptionalDate(const json& object, const char* key, std::optional<Timestamp>& field)
{
    const auto found = object.find(key);
    // The explicit optional is needed because std::nullopt and a bare Timestamp would give the
    // conditional no common type.
    field = found == object.end() || found->is_null() ? std::nullopt
                                                      : std::optional<Timestamp>(JSONCoding::decodeDate(*found));
}

// Writes no key for an empty optional instead of writing null. decodeOptional treats both alike,
// so an empty field is still empty after a round trip.
template <typename Value> void encodeOptional(json& object, const char* key, const std::optional<Value>& field)
{
    if (field) {
        object[key] = *field;
    }
}

void encodeOptionalDate(json& object, const char* key, const std::optional<Timestamp>& field)
{
    if (field) {
        object[key] = JSONCoding::encodeDate(*field);
    }
}

} // namespace

// Fields that are not assigned here keep the defaults of a new row. The strings come in by value
// and are moved on, which saves a second copy.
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

// Page 2 with slot 5 gives "p2s5", and page 2 without a slot gives "p2s0". Without a page the bare
// slot number is used, such as "5", and with neither the text is empty.
std::string AuditExportRow::checklistSlotText(std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    if (page) {
        return "p" + std::to_string(*page) + "s" + std::to_string(slot.value_or(0));
    }
    return slot ? std::to_string(*slot) : std::string();
}

// One observation can raise several counts, because the switch and the two predicate checks are
// independent of each other. The verified count is the number of distinct keys, while the others
// add one per observation.
AuditSessionCounts AuditSessionCounts::counting(const std::vector<AuditObservation>& observations)
{
    AuditSessionCounts counts;
    // Three verified observations, two for copy A and one with no copy but the id X, leave the
    // keys A and X, so verified becomes 2.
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
        // Tested outside the switch, so the predicate alone decides which results count as
        // unexpected.
        if (countsAsUnexpected(observation.result)) {
            ++counts.unexpected;
        }
        // Resolving an observation takes it out of this count only; it still adds to verified,
        // missing or unexpected.
        if (!observation.resolvedAt && countsAsNeedsReview(observation.result)) {
            ++counts.needsReview;
        }
    }
    counts.verified = static_cast<std::int64_t>(verifiedKeys.size());
    return counts;
}

void to_json(json& object, const AuditSession& session)
{
    // Starting from a fresh object drops whatever the target held, so a key skipped for an empty
    // optional cannot linger from earlier content.
    object = json::object();
    object["id"] = session.id;
    encodeOptional(object, "locationID", session.locationID);
    object["mode"] = session.mode;
    object["status"] = session.status;
    object["startedAt"] = JSONCoding::encodeDate(session.startedAt);
    encodeOptionalDate(object, "completedAt", session.completedAt);
    encodeOptionalDate(object, "pausedAt", session.pausedAt);
    // The counts are written as they stand in the session; nothing here recomputes them from
    // observations.
    object["expectedCount"] = session.expectedCount;
    object["verifiedCount"] = session.verifiedCount;
    object["missingCount"] = session.missingCount;
    object["unexpectedCount"] = session.unexpectedCount;
    object["needsReviewCount"] = session.needsReviewCount;
    encodeOptional(object, "locationRevision", session.locationRevision);
    encodeOptional(object, "notes", session.notes);
}

void from_json(const json& object, AuditSession& session)
{
    // Decoding into a local record means that an exception part way leaves session as it was.
    AuditSession decoded;
    // A required key is read first, so input that is not an object fails here before
    // decodeOptional could take it for an object without the key.
    decodeRequired(object, "id", decoded.id);
    decodeOptional(object, "locationID", decoded.locationID);
    decodeRequired(object, "mode", decoded.mode);
    decodeRequired(object, "status", decoded.status);
    decodeRequiredDate(object, "startedAt", decoded.startedAt);
    decodeOptionalDate(object, "completedAt", decoded.completedAt);
    decodeOptionalDate(object, "pausedAt", decoded.pausedAt);
    decodeRequired(object, "expectedCount", decoded.expectedCount);
    decodeRequired(object, "verifiedCount", decoded.verifiedCount);
    decodeRequired(object, "missingCount", decoded.missingCount);
    decodeRequired(object, "unexpectedCount", decoded.unexpectedCount);
    decodeRequired(object, "needsReviewCount", decoded.needsReviewCount);
    decodeOptional(object, "locationRevision", decoded.locationRevision);
    decodeOptional(object, "notes", decoded.notes);
    session = std::move(decoded);
}

// The id, sessionID, result and createdAt keys are written without condition because from_json
// requires them. Turning one into an optional key here would make the records written without it
// unreadable there.
void to_json(json& object, const AuditObservation& observation)
{
    object = json::object();
    object["id"] = observation.id;
    object["sessionID"] = observation.sessionID;
    encodeOptional(object, "expectedItemID", observation.expectedItemID);
    encodeOptional(object, "collectionItemID", observation.collectionItemID);
    encodeOptional(object, "expectedLocationID", observation.expectedLocationID);
    encodeOptional(object, "observedCardID", observation.observedCardID);
    encodeOptional(object, "observedVariantID", observation.observedVariantID);
    encodeOptional(object, "observedLocationID", observation.observedLocationID);
    encodeOptional(object, "slotIdentifier", observation.slotIdentifier);
    object["result"] = observation.result;
    encodeOptional(object, "recognitionConfidence", observation.recognitionConfidence);
    encodeOptional(object, "scanID", observation.scanID);
    encodeOptional(object, "notes", observation.notes);
    object["createdAt"] = JSONCoding::encodeDate(observation.createdAt);
    encodeOptionalDate(object, "resolvedAt", observation.resolvedAt);
}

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
    decodeRequiredDate(object, "createdAt", decoded.createdAt);
    decodeOptionalDate(object, "resolvedAt", decoded.resolvedAt);
    observation = std::move(decoded);
}

void to_json(json& object, const AuditResolution& resolution)
{
    object = json::object();
    object["id"] = resolution.id;
    object["sessionID"] = resolution.sessionID;
    encodeOptional(object, "observationID", resolution.observationID);
    encodeOptional(object, "expectedItemID", resolution.expectedItemID);
    object["kind"] = resolution.kind;
    encodeOptional(object, "collectionItemID", resolution.collectionItemID);
    encodeOptional(object, "notes", resolution.notes);
    object["createdAt"] = JSONCoding::encodeDate(resolution.createdAt);
    // The targets are written whenever they are set; no check ties them to the kind of the
    // resolution.
    encodeOptional(object, "targetLocationID", resolution.targetLocationID);
    encodeOptional(object, "targetQuantity", resolution.targetQuantity);
}

void from_json(const json& object, AuditResolution& resolution)
{
    // The caller's resolution changes only in the final move, after the last key has been read.
    AuditResolution decoded;
    decodeRequired(object, "id", decoded.id);
    decodeRequired(object, "sessionID", decoded.sessionID);
    decodeOptional(object, "observationID", decoded.observationID);
    decodeOptional(object, "expectedItemID", decoded.expectedItemID);
    decodeRequired(object, "kind", decoded.kind);
    decodeOptional(object, "collectionItemID", decoded.collectionItemID);
    decodeOptional(object, "notes", decoded.notes);
    decodeRequiredDate(object, "createdAt", decoded.createdAt);
    decodeOptional(object, "targetLocationID", decoded.targetLocationID);
    decodeOptional(object, "targetQuantity", decoded.targetQuantity);
    resolution = std::move(decoded);
}

} // namespace tessavane

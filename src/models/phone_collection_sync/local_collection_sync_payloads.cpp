/*
 * Converts the collection sync payloads to and from JSON through the to_json and from_json
 * overloads that nlohmann::json finds by argument type. That lookup also joins the nested types: a
 * manifest decodes its entity counts, and a completion its record issues, through their own
 * overloads. Each reader first insists on an object, then builds a complete value from the
 * required and optional fields before assigning it. Decoding checks shape and type, not ranges or
 * meaning; the limits on announced files are applied separately by LocalCollectionSyncLimits.
 */
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONFields::optionalDate;
using JSONFields::optionalText;
using JSONFields::putDateIfPresent;
using JSONFields::putIfPresent;
using JSONFields::requiredBoolean;
using JSONFields::requiredInteger;
using JSONFields::requiredText;
using JSONFields::requiredUUID;

// `what` only labels the error, so that a failure in a nested object such as "entities" can be
// told from one in the message around it.
void requireObject(const nlohmann::json& json, const char* what)
{
    if (!json.is_object()) {
        throw JSONCoding::DecodingError(std::string("Expected an object: ") + what);
    }
}

// One unreadable element fails the whole list, since nothing is skipped. An empty array is valid
// and gives an empty vector, while null is refused like any other value that is no array. Order
// and duplicates are kept as received.
std::vector<std::string> requiredTexts(const nlohmann::json& object, const char* key)
{
    const auto& value = JSONFields::required(object, key);
    if (!value.is_array()) {
        throw JSONCoding::DecodingError(std::string("Expected an array: ") + key);
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const auto& element : value) {
        texts.push_back(JSONFields::text(element, key));
    }
    return texts;
}

} // namespace

void to_json(nlohmann::json& json, const LocalCollectionStatusPayload& payload)
{
    // The library turns a braced list into an object only when every entry is a pair starting with
    // a string. An entry of another shape would turn the whole value into an array.
    json = nlohmann::json{
        {"deviceID", payload.deviceID},
        {"deviceName", payload.deviceName},
        {"protocolVersion", payload.protocolVersion},
        {"trusted", payload.trusted},
        {"collectionRevision", payload.collectionRevision},
        {"collectionItemCount", payload.collectionItemCount},
        {"wishlistItemCount", payload.wishlistItemCount},
        {"setGoalCount", payload.setGoalCount},
        {"userCardCount", payload.userCardCount},
    };
    // Must follow the assignment above, which replaces the whole JSON value and would discard a
    // key added earlier.
    putDateIfPresent(json, "lastSuccessfulSync", payload.lastSuccessfulSync);
}

void from_json(const nlohmann::json& json, LocalCollectionStatusPayload& payload)
{
    requireObject(json, "status");
    // The temporary is built in full before it is assigned, so a field that throws leaves
    // `payload` as it was. The designators have to stay in the order in which the struct declares
    // its members. A default in the struct, such as protocolVersion = 1, does not stand in for a
    // missing key.
    payload = LocalCollectionStatusPayload{
        .deviceID = requiredText(json, "deviceID"),
        .deviceName = requiredText(json, "deviceName"),
        .protocolVersion = requiredInteger(json, "protocolVersion"),
        .trusted = requiredBoolean(json, "trusted"),
        .collectionRevision = requiredInteger(json, "collectionRevision"),
        .collectionItemCount = requiredInteger(json, "collectionItemCount"),
        .wishlistItemCount = requiredInteger(json, "wishlistItemCount"),
        .setGoalCount = requiredInteger(json, "setGoalCount"),
        .userCardCount = requiredInteger(json, "userCardCount"),
        .lastSuccessfulSync = optionalDate(json, "lastSuccessfulSync"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionEntityCounts& counts)
{
    json = nlohmann::json{
        {"collectionItems", counts.collectionItems},
        {"locations", counts.locations},
        {"wishlistItems", counts.wishlistItems},
        {"setGoals", counts.setGoals},
        {"userCards", counts.userCards},
        {"personalImages", counts.personalImages},
        {"cardFlags", counts.cardFlags},
        {"tombstones", counts.tombstones},
    };
}

// Reached through get<LocalCollectionEntityCounts>() while a manifest is decoded, so one missing
// count makes the whole manifest fail. Negative counts are not refused here.
void from_json(const nlohmann::json& json, LocalCollectionEntityCounts& counts)
{
    requireObject(json, "entities");
    counts = LocalCollectionEntityCounts{
        .collectionItems = requiredInteger(json, "collectionItems"),
        .locations = requiredInteger(json, "locations"),
        .wishlistItems = requiredInteger(json, "wishlistItems"),
        .setGoals = requiredInteger(json, "setGoals"),
        .userCards = requiredInteger(json, "userCards"),
        .personalImages = requiredInteger(json, "personalImages"),
        .cardFlags = requiredInteger(json, "cardFlags"),
        .tombstones = requiredInteger(json, "tombstones"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionManifest& manifest)
{
    json = nlohmann::json{
        {"protocolVersion", manifest.protocolVersion},
        {"deviceID", manifest.deviceID},
        {"deviceName", manifest.deviceName},
        {"collectionRevision", manifest.collectionRevision},
        {"entities", manifest.entities},
        {"personalImageHashes", manifest.personalImageHashes},
        {"schemaVersion", manifest.schemaVersion},
    };
    putIfPresent(json, "lastSyncToken", manifest.lastSyncToken);
}

void from_json(const nlohmann::json& json, LocalCollectionManifest& manifest)
{
    requireObject(json, "manifest");
    // The versions are taken as sent and not compared with this side's own. personalImageHashes
    // keeps the order of the message: the ascending order that the struct promises is neither
    // checked nor restored here.
    manifest = LocalCollectionManifest{
        .protocolVersion = requiredInteger(json, "protocolVersion"),
        .deviceID = requiredText(json, "deviceID"),
        .deviceName = requiredText(json, "deviceName"),
        .lastSyncToken = optionalText(json, "lastSyncToken"),
        .collectionRevision = requiredInteger(json, "collectionRevision"),
        .entities = JSONFields::required(json, "entities").get<LocalCollectionEntityCounts>(),
        .personalImageHashes = requiredTexts(json, "personalImageHashes"),
        .schemaVersion = requiredInteger(json, "schemaVersion"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionChangesRequest& request)
{
    // An empty knownImageHashes is still written, as [], because the reader treats the key as
    // required. Only lastSyncToken may be left out.
    json = nlohmann::json{
        {"transferID", request.transferID.uuidString()},
        {"lastReceivedRevision", request.lastReceivedRevision},
        {"knownImageHashes", request.knownImageHashes},
    };
    putIfPresent(json, "lastSyncToken", request.lastSyncToken);
}

void from_json(const nlohmann::json& json, LocalCollectionChangesRequest& request)
{
    requireObject(json, "changesRequest");
    request = LocalCollectionChangesRequest{
        .transferID = requiredUUID(json, "transferID"),
        .lastSyncToken = optionalText(json, "lastSyncToken"),
        .lastReceivedRevision = requiredInteger(json, "lastReceivedRevision"),
        .knownImageHashes = requiredTexts(json, "knownImageHashes"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionBatchBeginPayload& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"byteCount", payload.byteCount},
        {"checksum", payload.checksum},
        {"recordCount", payload.recordCount},
        {"collectionRevision", payload.collectionRevision},
        {"kind", payload.kind},
    };
}

void from_json(const nlohmann::json& json, LocalCollectionBatchBeginPayload& payload)
{
    requireObject(json, "batchBegin");
    // Any integer and any text get through here: a byteCount of -1 or a checksum of three letters
    // decodes without an error. LocalCollectionSyncLimits::batchRefusal is what turns such values
    // down, and it does not look at `kind`.
    payload = LocalCollectionBatchBeginPayload{
        .transferID = requiredUUID(json, "transferID"),
        .byteCount = requiredInteger(json, "byteCount"),
        .checksum = requiredText(json, "checksum"),
        .recordCount = requiredInteger(json, "recordCount"),
        .collectionRevision = requiredInteger(json, "collectionRevision"),
        .kind = requiredText(json, "kind"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionImageBeginPayload& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"checksum", payload.checksum},
        {"relativePath", payload.relativePath},
        {"byteCount", payload.byteCount},
    };
}

void from_json(const nlohmann::json& json, LocalCollectionImageBeginPayload& payload)
{
    requireObject(json, "imageBegin");
    // As with a batch, the values are unchecked at this point. relativePath in particular is plain
    // text from the peer until LocalCollectionSyncLimits::imageRefusal has accepted it.
    payload = LocalCollectionImageBeginPayload{
        .transferID = requiredUUID(json, "transferID"),
        .checksum = requiredText(json, "checksum"),
        .relativePath = requiredText(json, "relativePath"),
        .byteCount = requiredInteger(json, "byteCount"),
    };
}

void to_json(nlohmann::json& json, const LocalCollectionImagesNeededPayload& payload)
{
    // The double braces matter: the inner pair becomes a member of the object. With a single pair
    // of braces the result would be a two-element array, which the reader refuses.
    json = nlohmann::json{{"hashes", payload.hashes}};
}

void from_json(const nlohmann::json& json, LocalCollectionImagesNeededPayload& payload)
{
    requireObject(json, "imagesNeeded");
    payload = LocalCollectionImagesNeededPayload{.hashes = requiredTexts(json, "hashes")};
}

void to_json(nlohmann::json& json, const LocalCollectionCompletePayload& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"deviceID", payload.deviceID},
        {"collectionRevision", payload.collectionRevision},
        {"uploaded", payload.uploaded},
        {"downloaded", payload.downloaded},
        {"imagesTransferred", payload.imagesTransferred},
        {"conflicts", payload.conflicts},
        {"syncToken", payload.syncToken},
    };
    // The count decides for both keys, so a list with a count of 0 is not written. The count may
    // exceed the list: 250 issues can travel as a count of 250 with 100 entries. The list is
    // written at its full length, as the cap is applied in this file only when reading.
    if (payload.recordIssueCount > 0) {
        json["recordIssueCount"] = payload.recordIssueCount;
        json["recordIssues"] = payload.recordIssues;
    }
}

// Works in two steps: the required fields are assigned as one value, then the issue fields are
// added to `payload`. An unreadable issue therefore throws after the required fields have already
// been replaced.
void from_json(const nlohmann::json& json, LocalCollectionCompletePayload& payload)
{
    requireObject(json, "complete");
    payload = LocalCollectionCompletePayload{
        .transferID = requiredUUID(json, "transferID"),
        .deviceID = requiredText(json, "deviceID"),
        .collectionRevision = requiredInteger(json, "collectionRevision"),
        .uploaded = requiredInteger(json, "uploaded"),
        .downloaded = requiredInteger(json, "downloaded"),
        .imagesTransferred = requiredInteger(json, "imagesTransferred"),
        .conflicts = requiredInteger(json, "conflicts"),
        .syncToken = requiredText(json, "syncToken"),
    };
    // Unlike the required integers, a missing count or one of another JSON type is no error and
    // leaves 0; the text "3" or the number 3.0 counts as absent. The count is not derived from the
    // list, nor checked against it.
    if (const auto count = json.find("recordIssueCount"); count != json.end() && count->is_number_integer()) {
        payload.recordIssueCount = count->get<std::int64_t>();
    }
    if (const auto issues = json.find("recordIssues"); issues != json.end() && issues->is_array()) {
        // Only what one message can list is read.
        for (const auto& issue : *issues) {
            // Tested before decoding, so the entry after the last listed one is not even looked
            // at. Of 250 entries the first 100 are decoded, and a malformed one throws only if it
            // is among them.
            if (payload.recordIssues.size() == LocalCollectionCompletePayload::maxListedIssues) {
                break;
            }
            payload.recordIssues.push_back(issue.get<LocalCollectionRecordIssue>());
        }
    }
}

void to_json(nlohmann::json& json, const LocalCollectionRecordIssue& issue)
{
    json = nlohmann::json{{"recordType", issue.recordType},
                          {"recordName", issue.recordName},
                          {"outcome", issue.outcome},
                          {"reason", issue.reason}};
    // The key is there only when a single field was dropped; without it the issue concerns the
    // record as a whole.
    putIfPresent(json, "field", issue.field);
}

void from_json(const nlohmann::json& json, LocalCollectionRecordIssue& issue)
{
    requireObject(json, "recordIssue");
    issue = LocalCollectionRecordIssue{.recordType = requiredText(json, "recordType"),
                                       .recordName = requiredText(json, "recordName"),
                                       .outcome = requiredText(json, "outcome"),
                                       .field = optionalText(json, "field"),
                                       .reason = requiredText(json, "reason")};
}

void to_json(nlohmann::json& json, const LocalCollectionErrorPayload& payload)
{
    json = nlohmann::json{{"code", payload.code}, {"detail", payload.detail}};
}

void from_json(const nlohmann::json& json, LocalCollectionErrorPayload& payload)
{
    requireObject(json, "error");
    // Both texts are required, so an error without further explanation still has to carry an empty
    // `detail`.
    payload = LocalCollectionErrorPayload{.code = requiredText(json, "code"), .detail = requiredText(json, "detail")};
}

} // namespace tessavane

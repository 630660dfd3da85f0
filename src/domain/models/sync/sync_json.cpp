/*
 * Turns sync records and field maps into compact JSON text. The helpers build a JSON tree from the
 * inside out, recordJSON assembles their parts, and both encode functions end in the same
 * compactText, so damaged text is treated alike in either. nlohmann::json keeps object keys
 * sorted, so the order of the assignments does not affect the output.
 */
#include "domain/models/sync/sync_json.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>

namespace tessavane::SyncJSON {

namespace {

nlohmann::json stringMap(const SyncFieldMap& map)
{
    // An explicit object makes an empty map come out as {}; a default-constructed value would be
    // null.
    auto object = nlohmann::json::object();
    for (const auto& [key, value] : map) {
        object[key] = value;
    }
    return object;
}

void putIfPresent(nlohmann::json& object, const char* key, const std::optional<std::string>& value)
{
    // An empty optional leaves the key out, whereas a present but empty string is still written.
    if (value) {
        object[key] = *value;
    }
}

nlohmann::json catalogJSON(const PortableCatalogIdentity& catalog)
{
    auto object = nlohmann::json::object();
    putIfPresent(object, "cardID", catalog.cardID);
    putIfPresent(object, "provider", catalog.provider);
    putIfPresent(object, "providerCardID", catalog.providerCardID);
    putIfPresent(object, "setName", catalog.setName);
    putIfPresent(object, "setProviderID", catalog.setProviderID);
    putIfPresent(object, "collectorNumber", catalog.collectorNumber);
    putIfPresent(object, "cardName", catalog.cardName);
    return object;
}

nlohmann::json recordJSON(const PersonalSyncRecord& record)
{
    auto object = nlohmann::json::object();
    object["recordType"] = std::string(toString(record.recordType));
    object["recordName"] = record.recordName;
    object["syncVersion"] = record.syncVersion;
    object["deleted"] = record.deleted;
    putIfPresent(object, "deletedAt", record.deletedAt);
    object["originDeviceID"] = record.originDeviceID;
    object["updatedAt"] = record.updatedAt;
    object["fields"] = stringMap(record.fields);
    object["fieldModifiedAt"] = stringMap(record.fieldModifiedAt);
    // Created as an array up front, so a record without events still has "quantityEvents" as []
    // and not null.
    auto events = nlohmann::json::array();
    for (const auto& event : record.quantityEvents) {
        // The library reads a braced list of name and value pairs as an object, so each event
        // becomes one object in the array.
        events.push_back({{"id", event.id},
                          {"itemID", event.itemID},
                          {"delta", event.delta},
                          {"createdAt", event.createdAt},
                          {"originDeviceID", event.originDeviceID}});
    }
    object["quantityEvents"] = std::move(events);
    // An identity that is present but has no filled field gives "catalog" as {}, which stays
    // distinct from a record without one.
    if (record.catalog) {
        object["catalog"] = catalogJSON(*record.catalog);
    }
    // Copied from the record, not computed over the fields written here.
    putIfPresent(object, "checksum", record.checksum);
    if (record.asset) {
        object["asset"] = {{"checksum", record.asset->checksum},
                           {"relativePath", record.asset->relativePath},
                           {"byteCount", record.asset->byteCount}};
    }
    // Kept under a key of their own, so an unknown field named "deleted" cannot overwrite the
    // known one.
    object["unknownFields"] = stringMap(record.unknownFields);
    if (record.payloadVersion) {
        object["payloadVersion"] = *record.payloadVersion;
    }
    return object;
}

// Bytes that are not valid UTF-8 become U+FFFD, so a damaged text never costs the record its other fields.
std::string compactText(const nlohmann::json& json)
{
    // The library's default, strict, would throw on invalid UTF-8 and yield no text at all.
    return JSONCoding::compactText(json, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string encode(const PersonalSyncRecord& record)
{
    return compactText(recordJSON(record));
}

std::string encode(const SyncFieldMap& map)
{
    return compactText(stringMap(map));
}

} // namespace tessavane::SyncJSON

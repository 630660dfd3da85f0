/*
 * Converts the catalog transfer messages to and from JSON, and builds the begin and end messages
 * of a snapshot. Each reader fills a fresh value through the shared field helpers and assigns it
 * to the caller's payload at the end, so a throw part way leaves that payload untouched. Writers
 * and readers spell their keys separately, so a key must be changed in both. For an outgoing
 * snapshot, the begin message is made from the manifest and the end message from that begin.
 */
#include "models/catalog_transfer/catalog_sync_payloads.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using JSONFields::optionalDate;
using JSONFields::optionalInteger;
using JSONFields::optionalText;
using JSONFields::putDateIfPresent;
using JSONFields::putIfPresent;
using JSONFields::requiredBoolean;
using JSONFields::requiredInteger;
using JSONFields::requiredNumber;
using JSONFields::requiredText;
using JSONFields::requiredUUID;

// Reads the integer at its wider width and checks the range before narrowing. Without the check
// the cast would wrap: 4294967296 would become chunk 0 and -1 would become 4294967295. Both
// bounds, 0 and 4294967295, are accepted.
std::uint32_t requiredChunkIndex(const nlohmann::json& object, const char* key)
{
    const auto value = requiredInteger(object, key);
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        // The key is part of the message, so the log or caller can tell which field was rejected.
        throw JSONCoding::DecodingError(std::string("Expected an unsigned 32-bit integer: ") + key);
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

void to_json(nlohmann::json& json, const CatalogStatusPayload& payload)
{
    // Only the fields that always have a value go into the initial object; the optional ones
    // follow one by one, because an empty one must leave no key at all.
    json = nlohmann::json{
        {"sharingEnabled", payload.sharingEnabled},
        {"deviceName", payload.deviceName},
        {"schemaVersion", payload.schemaVersion},
        {"cardCount", payload.cardCount},
        {"setCount", payload.setCount},
        {"trusted", payload.trusted},
    };
    putIfPresent(json, "catalogVersion", payload.catalogVersion);
    putIfPresent(json, "contentFingerprint", payload.contentFingerprint);
    putIfPresent(json, "seriesCount", payload.seriesCount);
    putDateIfPresent(json, "catalogUpdatedAt", payload.catalogUpdatedAt);
}

void from_json(const nlohmann::json& json, CatalogStatusPayload& payload)
{
    // Starting from a default value also means an optional key missing from the JSON ends up
    // empty, rather than keeping what the caller's payload held before.
    CatalogStatusPayload decoded;
    decoded.sharingEnabled = requiredBoolean(json, "sharingEnabled");
    decoded.deviceName = requiredText(json, "deviceName");
    decoded.catalogVersion = optionalText(json, "catalogVersion");
    decoded.schemaVersion = requiredInteger(json, "schemaVersion");
    decoded.cardCount = requiredInteger(json, "cardCount");
    decoded.setCount = requiredInteger(json, "setCount");
    decoded.trusted = requiredBoolean(json, "trusted");
    // The fields from here on are optional, so a status without them still decodes; the counts and
    // the schema version above are not, and their absence throws.
    decoded.contentFingerprint = optionalText(json, "contentFingerprint");
    decoded.seriesCount = optionalInteger(json, "seriesCount");
    decoded.catalogUpdatedAt = optionalDate(json, "catalogUpdatedAt");
    payload = std::move(decoded);
}

void to_json(nlohmann::json& json, const CatalogSnapshotBeginPayload& payload)
{
    // The UUID is written as its text form, which requiredUUID parses again on the way in.
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"byteCount", payload.byteCount},
        {"checksum", payload.checksum},
        {"chunkCount", payload.chunkCount},
        {"chunkSize", payload.chunkSize},
        {"catalogVersion", payload.catalogVersion},
        {"schemaVersion", payload.schemaVersion},
        {"fingerprint", payload.fingerprint},
    };
    // Left out when empty, which a receiver treats the same as "resource".
    putIfPresent(json, "transport", payload.transport);
}

void from_json(const nlohmann::json& json, CatalogSnapshotBeginPayload& payload)
{
    CatalogSnapshotBeginPayload decoded;
    decoded.transferID = requiredUUID(json, "transferID");
    // The sizes and counts are taken as the sender states them; decoding checks each key by itself
    // and does not relate byteCount to chunkCount and chunkSize.
    decoded.byteCount = requiredInteger(json, "byteCount");
    decoded.checksum = requiredText(json, "checksum");
    decoded.chunkCount = requiredInteger(json, "chunkCount");
    decoded.chunkSize = requiredInteger(json, "chunkSize");
    decoded.catalogVersion = requiredText(json, "catalogVersion");
    decoded.schemaVersion = requiredInteger(json, "schemaVersion");
    decoded.fingerprint = requiredText(json, "fingerprint");
    // Kept as free text instead of being checked against the two known words, so an unfamiliar
    // transport does not make the whole message undecodable.
    decoded.transport = optionalText(json, "transport");
    payload = std::move(decoded);
}

void to_json(nlohmann::json& json, const CatalogSnapshotChunkMeta& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"index", payload.index},
        {"byteCount", payload.byteCount},
    };
}

void from_json(const nlohmann::json& json, CatalogSnapshotChunkMeta& payload)
{
    CatalogSnapshotChunkMeta decoded;
    decoded.transferID = requiredUUID(json, "transferID");
    // The index is the one field here narrower than 64 bits, hence its own reader with a range
    // check.
    decoded.index = requiredChunkIndex(json, "index");
    decoded.byteCount = requiredInteger(json, "byteCount");
    payload = decoded;
}

void to_json(nlohmann::json& json, const CatalogSnapshotEndPayload& payload)
{
    // Carries the file's size, checksum and catalog identity but not the chunk layout or
    // transport, which matter only while the bytes are on their way.
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"byteCount", payload.byteCount},
        {"checksum", payload.checksum},
        {"catalogVersion", payload.catalogVersion},
        {"schemaVersion", payload.schemaVersion},
        {"fingerprint", payload.fingerprint},
    };
}

void from_json(const nlohmann::json& json, CatalogSnapshotEndPayload& payload)
{
    CatalogSnapshotEndPayload decoded;
    decoded.transferID = requiredUUID(json, "transferID");
    decoded.byteCount = requiredInteger(json, "byteCount");
    decoded.checksum = requiredText(json, "checksum");
    decoded.catalogVersion = requiredText(json, "catalogVersion");
    decoded.schemaVersion = requiredInteger(json, "schemaVersion");
    decoded.fingerprint = requiredText(json, "fingerprint");
    payload = std::move(decoded);
}

void to_json(nlohmann::json& json, const CatalogSyncProgressPayload& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"bytesTransferred", payload.bytesTransferred},
        {"bytesTotal", payload.bytesTotal},
        {"fraction", payload.fraction},
    };
}

void from_json(const nlohmann::json& json, CatalogSyncProgressPayload& payload)
{
    CatalogSyncProgressPayload decoded;
    decoded.transferID = requiredUUID(json, "transferID");
    decoded.bytesTransferred = requiredInteger(json, "bytesTransferred");
    decoded.bytesTotal = requiredInteger(json, "bytesTotal");
    // Read as a number, not an integer, since it holds values such as 0.25. It travels beside the
    // byte counts and is not recomputed from them.
    decoded.fraction = requiredNumber(json, "fraction");
    payload = decoded;
}

void to_json(nlohmann::json& json, const CatalogSyncCompletePayload& payload)
{
    json = nlohmann::json{
        {"transferID", payload.transferID.uuidString()},
        {"catalogVersion", payload.catalogVersion},
        {"cardCount", payload.cardCount},
        {"setCount", payload.setCount},
    };
}

void from_json(const nlohmann::json& json, CatalogSyncCompletePayload& payload)
{
    CatalogSyncCompletePayload decoded;
    decoded.transferID = requiredUUID(json, "transferID");
    decoded.catalogVersion = requiredText(json, "catalogVersion");
    decoded.cardCount = requiredInteger(json, "cardCount");
    decoded.setCount = requiredInteger(json, "setCount");
    payload = std::move(decoded);
}

void to_json(nlohmann::json& json, const CatalogSyncErrorPayload& payload)
{
    // Both keys are written even when the detail is empty, because the reader requires both.
    json = nlohmann::json{{"code", payload.code}, {"detail", payload.detail}};
}

void from_json(const nlohmann::json& json, CatalogSyncErrorPayload& payload)
{
    // The braces evaluate left to right, so a message lacking both keys fails on code first. The
    // temporary is complete before the assignment, which gives the same all-or-nothing result as
    // the local variable in the other readers.
    payload = CatalogSyncErrorPayload{requiredText(json, "code"), requiredText(json, "detail")};
}

CatalogSnapshotBeginPayload snapshotBeginOf(const CatalogManifest& manifest, const UUID& transferID, bool resource)
{
    // The values are matched to the struct's fields by position. Several neighbours share a type,
    // so reordering the fields in the header could still compile while putting, say, the chunk
    // count where the chunk size belongs.
    return {transferID,
            manifest.databaseSize,
            manifest.checksum,
            CatalogSyncProtocol::chunkCount(manifest.databaseSize, CatalogSyncProtocol::desktopChunkSize),
            CatalogSyncProtocol::desktopChunkSize,
            manifest.catalogVersion,
            manifest.schemaVersion,
            manifest.contentFingerprint,
            std::string(resource ? "resource" : "chunks")};
}

CatalogSnapshotEndPayload snapshotEndOf(const CatalogSnapshotBeginPayload& begin)
{
    // Copied from the begin message and not from the manifest, so the two agree even if the
    // manifest has changed in the meantime. The order follows the struct's fields here too.
    return {begin.transferID,     begin.byteCount,     begin.checksum,
            begin.catalogVersion, begin.schemaVersion, begin.fingerprint};
}

} // namespace tessavane

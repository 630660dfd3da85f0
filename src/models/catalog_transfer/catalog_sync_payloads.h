#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The sender's catalog and sharing, answering a status request.
struct CatalogStatusPayload {
    bool sharingEnabled = false;
    std::string deviceName;
    std::optional<std::string> catalogVersion;
    std::int64_t schemaVersion = 0;
    std::int64_t cardCount = 0;
    std::int64_t setCount = 0;
    bool trusted = false;
    std::optional<std::string> contentFingerprint;
    std::optional<std::int64_t> seriesCount;
    std::optional<Timestamp> catalogUpdatedAt;

    friend bool operator==(const CatalogStatusPayload&, const CatalogStatusPayload&) = default;
};

// Announces a transfer before its bytes.
struct CatalogSnapshotBeginPayload {
    UUID transferID;
    std::int64_t byteCount = 0;
    std::string checksum;
    std::int64_t chunkCount = 0;
    std::int64_t chunkSize = 0;
    std::string catalogVersion;
    std::int64_t schemaVersion = 0;
    std::string fingerprint;
    // "chunks" or "resource"; a receiver takes anything else, or none, as "resource".
    std::optional<std::string> transport;

    friend bool operator==(const CatalogSnapshotBeginPayload&, const CatalogSnapshotBeginPayload&) = default;
};

// A chunk's description; part of the message schema, never sent, since chunk frames carry their own index and length.
struct CatalogSnapshotChunkMeta {
    UUID transferID;
    std::uint32_t index = 0;
    std::int64_t byteCount = 0;

    friend bool operator==(const CatalogSnapshotChunkMeta&, const CatalogSnapshotChunkMeta&) = default;
};

// Concludes a transfer, repeating the file's identity for the receiver to check.
struct CatalogSnapshotEndPayload {
    UUID transferID;
    std::int64_t byteCount = 0;
    std::string checksum;
    std::string catalogVersion;
    std::int64_t schemaVersion = 0;
    std::string fingerprint;

    friend bool operator==(const CatalogSnapshotEndPayload&, const CatalogSnapshotEndPayload&) = default;
};

struct CatalogManifest;

// The begin of sending the snapshot `manifest` describes as `transferID`, as one resource or in chunks of the
// desktop's size, and the end that matches it.
CatalogSnapshotBeginPayload snapshotBeginOf(const CatalogManifest& manifest, const UUID& transferID, bool resource);
CatalogSnapshotEndPayload snapshotEndOf(const CatalogSnapshotBeginPayload& begin);

struct CatalogSyncProgressPayload {
    UUID transferID;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesTotal = 0;
    double fraction = 0;

    friend bool operator==(const CatalogSyncProgressPayload&, const CatalogSyncProgressPayload&) = default;
};

struct CatalogSyncCompletePayload {
    UUID transferID;
    std::string catalogVersion;
    std::int64_t cardCount = 0;
    std::int64_t setCount = 0;

    friend bool operator==(const CatalogSyncCompletePayload&, const CatalogSyncCompletePayload&) = default;
};

struct CatalogSyncErrorPayload {
    std::string code;
    std::string detail;

    friend bool operator==(const CatalogSyncErrorPayload&, const CatalogSyncErrorPayload&) = default;
};

// Keys as the field names; optional values absent or null read as absent and are left out when writing. A missing
// required key, a value of another type or width, an unreadable date or UUID throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const CatalogStatusPayload& payload);
void from_json(const nlohmann::json& json, CatalogStatusPayload& payload);
void to_json(nlohmann::json& json, const CatalogSnapshotBeginPayload& payload);
void from_json(const nlohmann::json& json, CatalogSnapshotBeginPayload& payload);
void to_json(nlohmann::json& json, const CatalogSnapshotChunkMeta& payload);
void from_json(const nlohmann::json& json, CatalogSnapshotChunkMeta& payload);
void to_json(nlohmann::json& json, const CatalogSnapshotEndPayload& payload);
void from_json(const nlohmann::json& json, CatalogSnapshotEndPayload& payload);
void to_json(nlohmann::json& json, const CatalogSyncProgressPayload& payload);
void from_json(const nlohmann::json& json, CatalogSyncProgressPayload& payload);
void to_json(nlohmann::json& json, const CatalogSyncCompletePayload& payload);
void from_json(const nlohmann::json& json, CatalogSyncCompletePayload& payload);
void to_json(nlohmann::json& json, const CatalogSyncErrorPayload& payload);
void from_json(const nlohmann::json& json, CatalogSyncErrorPayload& payload);

} // namespace tessavane

#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The payloads of collection sync messages. Each key is the field name; required fields are always written and must
// be present (with their JSON type) when decoding, optional ones are written only when set and read as absent when
// missing or null. Unknown keys are ignored. Decoding failures throw JSONCoding::DecodingError.

struct LocalCollectionStatusPayload {
    std::string deviceID;
    std::string deviceName;
    std::int64_t protocolVersion = 1;
    // Whether the sender trusts the peer it talks to.
    bool trusted = false;
    std::int64_t collectionRevision = 0;
    std::int64_t collectionItemCount = 0;
    std::int64_t wishlistItemCount = 0;
    std::int64_t setGoalCount = 0;
    std::int64_t userCardCount = 0;
    std::optional<Timestamp> lastSuccessfulSync;

    friend bool operator==(const LocalCollectionStatusPayload&, const LocalCollectionStatusPayload&) = default;
};

struct LocalCollectionEntityCounts {
    std::int64_t collectionItems = 0;
    std::int64_t locations = 0;
    std::int64_t wishlistItems = 0;
    std::int64_t setGoals = 0;
    std::int64_t userCards = 0;
    std::int64_t personalImages = 0;
    std::int64_t cardFlags = 0;
    std::int64_t tombstones = 0;

    friend bool operator==(const LocalCollectionEntityCounts&, const LocalCollectionEntityCounts&) = default;
};

struct LocalCollectionManifest {
    std::int64_t protocolVersion = 1;
    std::string deviceID;
    std::string deviceName;
    std::optional<std::string> lastSyncToken;
    std::int64_t collectionRevision = 0;
    LocalCollectionEntityCounts entities;
    // Ascending.
    std::vector<std::string> personalImageHashes;
    std::int64_t schemaVersion = 8;

    friend bool operator==(const LocalCollectionManifest&, const LocalCollectionManifest&) = default;
};

struct LocalCollectionChangesRequest {
    UUID transferID;
    std::optional<std::string> lastSyncToken;
    std::int64_t lastReceivedRevision = 0;
    std::vector<std::string> knownImageHashes;

    friend bool operator==(const LocalCollectionChangesRequest&, const LocalCollectionChangesRequest&) = default;
};

struct LocalCollectionBatchBeginPayload {
    UUID transferID;
    std::int64_t byteCount = 0;
    std::string checksum;
    std::int64_t recordCount = 0;
    std::int64_t collectionRevision = 0;
    // "local" from the initiator, "remote" from the responder.
    std::string kind;

    friend bool operator==(const LocalCollectionBatchBeginPayload&, const LocalCollectionBatchBeginPayload&) = default;
};

struct LocalCollectionImageBeginPayload {
    UUID transferID;
    std::string checksum;
    std::string relativePath;
    std::int64_t byteCount = 0;

    friend bool operator==(const LocalCollectionImageBeginPayload&, const LocalCollectionImageBeginPayload&) = default;
};

struct LocalCollectionImagesNeededPayload {
    std::vector<std::string> hashes;

    friend bool operator==(const LocalCollectionImagesNeededPayload&,
                           const LocalCollectionImagesNeededPayload&) = default;
};

// A received record that was not applied as sent: set aside whole ("setAside"), or applied without one field whose
// value names nothing here ("fieldDropped").
struct LocalCollectionRecordIssue {
    std::string recordType;
    std::string recordName;
    std::string outcome;
    std::optional<std::string> field;
    std::string reason;

    friend bool operator==(const LocalCollectionRecordIssue&, const LocalCollectionRecordIssue&) = default;
};

struct LocalCollectionCompletePayload {
    UUID transferID;
    std::string deviceID;
    std::int64_t collectionRevision = 0;
    std::int64_t uploaded = 0;
    std::int64_t downloaded = 0;
    std::int64_t imagesTransferred = 0;
    std::int64_t conflicts = 0;
    std::string syncToken;
    // What this side did not apply as sent of the batch it received, at most `maxListedIssues` of them, and how many
    // there were in all; both left out of the message when there were none.
    std::vector<LocalCollectionRecordIssue> recordIssues;
    std::int64_t recordIssueCount = 0;
    static constexpr std::size_t maxListedIssues = 100;

    friend bool operator==(const LocalCollectionCompletePayload&, const LocalCollectionCompletePayload&) = default;
};

struct LocalCollectionErrorPayload {
    std::string code;
    std::string detail;

    friend bool operator==(const LocalCollectionErrorPayload&, const LocalCollectionErrorPayload&) = default;
};

void to_json(nlohmann::json& json, const LocalCollectionStatusPayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionStatusPayload& payload);
void to_json(nlohmann::json& json, const LocalCollectionEntityCounts& counts);
void from_json(const nlohmann::json& json, LocalCollectionEntityCounts& counts);
void to_json(nlohmann::json& json, const LocalCollectionManifest& manifest);
void from_json(const nlohmann::json& json, LocalCollectionManifest& manifest);
void to_json(nlohmann::json& json, const LocalCollectionChangesRequest& request);
void from_json(const nlohmann::json& json, LocalCollectionChangesRequest& request);
void to_json(nlohmann::json& json, const LocalCollectionBatchBeginPayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionBatchBeginPayload& payload);
void to_json(nlohmann::json& json, const LocalCollectionImageBeginPayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionImageBeginPayload& payload);
void to_json(nlohmann::json& json, const LocalCollectionImagesNeededPayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionImagesNeededPayload& payload);
void to_json(nlohmann::json& json, const LocalCollectionCompletePayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionCompletePayload& payload);
void to_json(nlohmann::json& json, const LocalCollectionRecordIssue& issue);
void from_json(const nlohmann::json& json, LocalCollectionRecordIssue& issue);
void to_json(nlohmann::json& json, const LocalCollectionErrorPayload& payload);
void from_json(const nlohmann::json& json, LocalCollectionErrorPayload& payload);

} // namespace tessavane

#pragma once

#include "models/cloud_sync/cloud_sync_record_diagnostic.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What the cloud provider hands back to the sync pass; never stored.

// The server's current version of a record an upload found changed there.
struct PersonalSyncServerConflict {
    std::string recordName;
    PersonalSyncRecord server;
    friend bool operator==(const PersonalSyncServerConflict&, const PersonalSyncServerConflict&) = default;
};

struct PersonalSyncPushResult {
    std::vector<std::string> savedRecordNames;
    std::vector<PersonalSyncServerConflict> conflicts;
    std::vector<CloudSyncRecordDiagnostic> failures;
    friend bool operator==(const PersonalSyncPushResult&, const PersonalSyncPushResult&) = default;
};

// A record of the server that cannot be read: skipped by the pass and kept by name with its reason, so that one
// bad document never stops the others.
struct PersonalSyncSetAsideRecord {
    std::string recordName;
    std::string reason;
    friend bool operator==(const PersonalSyncSetAsideRecord&, const PersonalSyncSetAsideRecord&) = default;
};

// One page of the zone's change feed.
struct PersonalSyncFetch {
    std::vector<PersonalSyncRecord> records;
    std::vector<std::string> deletedRecordNames;
    // Rows of this page that could not be decoded; the token still moves past them.
    std::vector<PersonalSyncSetAsideRecord> setAside;
    // Rows of this device's own saves, passed over unread: what they hold is already here.
    std::int64_t ownSavesPassed = 0;
    // The opaque position to store after this page.
    std::optional<std::vector<std::uint8_t>> token;
    // The stored position was refused; the feed restarts from the beginning.
    bool tokenExpired = false;
    bool moreComing = false;
    friend bool operator==(const PersonalSyncFetch&, const PersonalSyncFetch&) = default;
};

// The owned copies of the zone as a whole: the live ones, and the names of those deleted there.
struct PersonalSyncCollectionSnapshot {
    std::vector<PersonalSyncRecord> live;
    std::vector<std::string> deletedRecordNames;
    friend bool operator==(const PersonalSyncCollectionSnapshot&, const PersonalSyncCollectionSnapshot&) = default;
};

struct PersonalSyncRecordLookup {
    std::vector<PersonalSyncRecord> records;
    std::vector<std::string> missingRecordNames;

    static PersonalSyncRecordLookup empty() { return {}; }
    friend bool operator==(const PersonalSyncRecordLookup&, const PersonalSyncRecordLookup&) = default;
};

} // namespace tessavane

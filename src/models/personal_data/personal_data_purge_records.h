#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/personal_data/personal_data_purge_file_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the user asked to erase. A plan always sets the four fixed categories (collection, images, analytics,
// pricing); only the other four are the user's choice.
struct PersonalDataPurgeCategories {
    bool collectionAndOwnership = true;
    bool personalImages = true;
    bool scanHistory = false;
    bool analyticsAndStatistics = true;
    bool collectionPricing = true;
    bool wishlist = false;
    bool trackedSets = false;
    bool savedDecks = false;

    // The same choice with the fixed categories set.
    PersonalDataPurgeCategories normalised() const;

    friend bool operator==(const PersonalDataPurgeCategories&, const PersonalDataPurgeCategories&) = default;
};

// Where the data is erased; stored as the case name.
enum class PersonalDataPurgeScope { thisDevice, cloudAndThisDevice };

std::string_view toString(PersonalDataPurgeScope scope);
// What log lines call it: "thisComputer" or "cloudServerAndThisComputer".
std::string_view logName(PersonalDataPurgeScope scope);
// Exact case names; anything else gives none.
std::optional<PersonalDataPurgeScope> personalDataPurgeScopeFromString(std::string_view text);

struct PersonalDataPurgeRequest {
    PersonalDataPurgeCategories categories;
    PersonalDataPurgeScope scope = PersonalDataPurgeScope::thisDevice;

    friend bool operator==(const PersonalDataPurgeRequest&, const PersonalDataPurgeRequest&) = default;
};

// Rows present before the purge (rows, not quantities).
struct PersonalDataPurgeCounts {
    std::int64_t ownedCards = 0;
    // Locations other than the two built-in ones.
    std::int64_t storageLocations = 0;
    // Collection photos plus the artwork of user-created cards.
    std::int64_t personalImages = 0;
    std::int64_t scanRecords = 0;
    std::int64_t conditionRuns = 0;
    std::int64_t auditSessions = 0;
    std::int64_t wishlistEntries = 0;
    std::int64_t trackedSets = 0;
    std::int64_t savedDecks = 0;
    std::int64_t userCreatedCards = 0;
    std::int64_t valuationSnapshots = 0;
    std::int64_t activityEvents = 0;

    // The records the categories remove: the fixed core always, each optional category's rows when it is set.
    std::int64_t deletedRecordCount(const PersonalDataPurgeCategories& categories) const;

    friend bool operator==(const PersonalDataPurgeCounts&, const PersonalDataPurgeCounts&) = default;
};

// The fingerprint of the downloaded catalog, which a purge must leave exactly as it was.
struct CatalogPreservationSnapshot {
    std::int64_t officialCards = 0;
    std::int64_t officialSets = 0;
    std::int64_t officialSeries = 0;
    std::int64_t officialFtsRows = 0;
    std::int64_t priceSnapshots = 0;
    std::string catalogFingerprint;
    // Every official row's content, so an edit that keeps a row's dates is still seen.
    std::string officialRowsDigest;
    std::optional<std::string> catalogVersion;
    std::optional<std::string> catalogSource;
    std::optional<std::string> catalogContentFingerprint;
    std::optional<std::string> catalogSchemaVersion;
    std::optional<std::string> catalogSyncedFromDesktopAt;

    friend bool operator==(const CatalogPreservationSnapshot&, const CatalogPreservationSnapshot&) = default;
};

struct PersonalDataPurgePreview {
    PersonalDataPurgeCounts counts;
    CatalogPreservationSnapshot catalog;
    bool cloudSyncEnabled = false;
    // The local collection peer sync was already held back by an earlier purge.
    bool localCollectionSyncIsolated = false;

    friend bool operator==(const PersonalDataPurgePreview&, const PersonalDataPurgePreview&) = default;
};

// One personal cloud record to be deleted, read before anything is deleted.
struct PersonalDataPurgeCloudTombstone {
    SyncEntityType type = SyncEntityType::collectionItem;
    std::string id;

    friend bool operator==(const PersonalDataPurgeCloudTombstone&, const PersonalDataPurgeCloudTombstone&) = default;
};

struct PersonalDataPurgePlan {
    // As normalised: the fixed categories set, the scope as asked.
    PersonalDataPurgeRequest request;
    PersonalDataPurgePreview preview;
    PersonalDataPurgeFilePlan filePlan;
    // No empty identifiers.
    std::vector<PersonalDataPurgeCloudTombstone> cloudTombstones;

    friend bool operator==(const PersonalDataPurgePlan&, const PersonalDataPurgePlan&) = default;
};

// A warning shown with the outcome: files left behind (with their number), or cloud deletions still to arrive.
struct PersonalDataPurgeWarning {
    enum class Kind { personalFilesNotRemoved, cloudDeletionPending };
    Kind kind = Kind::personalFilesNotRemoved;
    // The files or folders left behind; 0 for a pending cloud deletion.
    std::int64_t failedFileCount = 0;

    static PersonalDataPurgeWarning personalFilesNotRemoved(std::int64_t count)
    {
        return {Kind::personalFilesNotRemoved, count};
    }
    static PersonalDataPurgeWarning cloudDeletionPending() { return {Kind::cloudDeletionPending, 0}; }

    friend bool operator==(const PersonalDataPurgeWarning&, const PersonalDataPurgeWarning&) = default;
};

struct PersonalDataPurgeResult {
    PersonalDataPurgeRequest request;
    // The counts measured before the purge.
    PersonalDataPurgeCounts removed;
    // Taken after the purge and its file clean-up, or the one before it when the later one could not be read.
    CatalogPreservationSnapshot catalog;
    bool databasePurgeSucceeded = false;
    std::int64_t deletedDatabaseRecordCount = 0;
    std::int64_t deletedPersonalFileCount = 0;
    std::vector<PersonalDataPurgeFileCleanupFailure> fileCleanupFailures;
    std::int64_t cloudDeletesEnqueued = 0;
    bool cloudDeletionQueued = false;
    bool cloudSyncSucceeded = false;
    bool cloudSyncPending = false;
    bool cloudSyncDisabled = false;
    bool localSyncIsolationEnabled = false;
    bool catalogPreserved = false;
    std::vector<PersonalDataPurgeWarning> warnings;
    std::optional<std::string> fatalError;

    // The body of the outcome screen: failure, files left behind, cloud pending or success, first that applies.
    std::string userFacingBody() const;

    friend bool operator==(const PersonalDataPurgeResult&, const PersonalDataPurgeResult&) = default;
};

} // namespace tessavane

#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/personal_sync_error.h"
#include "models/cloud_sync/personal_sync_exchange.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

// Where a provider keeps the records, as the log lines and the diagnostics name it: the server's address and the
// database, never a credential; "none" for what is not set up.
struct PersonalSyncServer {
    std::string address = "none";
    std::string database = "none";
};

// Records made ready for a push before their turn. Making one writes and sends nothing, so one that is never pushed
// leaves no trace; a provider may keep its own work on them (their documents encoded) in a type of its own.
class PreparedPersonalSyncPush {
public:
    explicit PreparedPersonalSyncPush(std::vector<PersonalSyncRecord> records)
        : records(std::move(records))
    {
    }
    virtual ~PreparedPersonalSyncPush() = default;

    std::vector<PersonalSyncRecord> records;
    // The caller writes the push's answer in a transaction of its own and runs storePushedState in it: what the push
    // learned for later pushes is kept in memory until then instead of being stored before the push returns.
    bool storedWithAnswer = false;
};

// The cloud side of personal sync: one private database of the signed-in user holding a record per personal record.
// Every call blocks its caller until the server answered; failures are PersonalSyncError values. A call whose token
// is cancelled ends at once with CancellationError, waits and requests in flight included. Implementations are safe
// to call from several threads at once.
class PersonalSyncProvider {
public:
    virtual ~PersonalSyncProvider() = default;

    // Waits for the server as any request does. A server that gives no answer about the account (one that stays
    // silent, or fails the request) throws the PersonalSyncError any request would meet: that is no account state.
    virtual CloudAccountState accountState(const CancellationToken& cancellation = {}) = 0;
    // The same, waiting `longest` at most: for a status read while a screen waits.
    virtual CloudAccountState accountStateWithin(std::chrono::milliseconds longest,
                                                 const CancellationToken& cancellation = {})
    {
        static_cast<void>(longest);
        return accountState(cancellation);
    }
    // The signed-in account's identifier; none when it cannot be told. A cancelled call throws CancellationError.
    virtual std::optional<std::string> currentAccountID(const CancellationToken& cancellation = {}) = 0;
    // The account can be used and the zone with its metadata record exists afterwards.
    virtual void ensureZone(const CancellationToken& cancellation = {}) = 0;
    // Saves the records in batches; deletions travel as tombstone records.
    virtual PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>& records,
                                        const CancellationToken& cancellation = {}) = 0;
    // The records made ready for pushPrepared, while another push may be under way; never fails. Whatever would fail
    // is left to the push, so it fails there as push would.
    virtual std::unique_ptr<PreparedPersonalSyncPush> preparePush(std::vector<PersonalSyncRecord> records) const
    {
        return std::make_unique<PreparedPersonalSyncPush>(std::move(records));
    }
    // push of the prepared records, using the provider's work made ahead where it still holds.
    virtual PersonalSyncPushResult pushPrepared(const PreparedPersonalSyncPush& prepared,
                                                const CancellationToken& cancellation = {})
    {
        return push(prepared.records, cancellation);
    }
    // Stores what pushes prepared with storedWithAnswer and pages of the change feed learned and kept in memory (the
    // server's revision of each saved or changed record), inside the caller's open transaction; a failure leaves it
    // kept for the next call. The caller runs it after applying a page, once its new records have their metadata.
    virtual void storePushedState() {}
    // One page of the zone's changes after the position (none: from the beginning). Rows that cannot be read are
    // listed in the page's setAside, and the page's token moves past them.
    virtual PersonalSyncFetch fetchChanges(const std::optional<std::vector<std::uint8_t>>& token,
                                           const CancellationToken& cancellation = {}) = 0;
    // Every live owned-copy record of the zone, and the names of the deleted ones.
    virtual PersonalSyncCollectionSnapshot fetchCollectionSnapshot(const CancellationToken& cancellation = {}) = 0;
    // The same a page at a time, each page handed over and dropped before the next is read; `restarted` is called
    // when the read had to begin again from the start of the zone, and the pages before count no more.
    using SnapshotPageHandler = std::function<void(PersonalSyncCollectionSnapshot&& page)>;
    virtual void readCollectionSnapshot(const SnapshotPageHandler& page, const std::function<void()>& restarted,
                                        const CancellationToken& cancellation = {})
    {
        static_cast<void>(restarted);
        page(fetchCollectionSnapshot(cancellation));
    }
    virtual PersonalSyncRecordLookup fetchRecords(const std::vector<std::string>& recordNames,
                                                  const CancellationToken& cancellation = {}) = 0;
    // The bytes of the record's image; none when it has none.
    virtual std::optional<std::vector<std::uint8_t>> fetchAsset(const std::string& recordName,
                                                                const CancellationToken& cancellation = {}) = 0;
    // Deletes every record and leaves an empty zone with a fresh metadata record.
    virtual void deleteAllPersonalData(const CancellationToken& cancellation = {}) = 0;
    // Asks no server.
    virtual PersonalSyncServer server() const { return {}; }
};

} // namespace tessavane

#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavane {

class LocalCollectionReceivedBatch;
struct MarketObservationSyncStats;

// Decides what happens when a local record meets one from elsewhere (the sync engine's conflict resolver).
using SyncRecordResolver =
    std::function<SyncResolution(const std::optional<PersonalSyncRecord>& local, const PersonalSyncRecord& remote)>;

// The collection sync with the phone: its durable state, revision and manifest, the batch this side sends and the
// apply of a received one, which writes each record through the appliers.
class PhoneSyncStateStore {
public:
    explicit PhoneSyncStateStore(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_cloudState(database)
        , m_sync(database)
        , m_collectionSync(database)
    {
    }

    // ---- Collection sync with the phone: state, revision, manifest (phone_sync_state_store.cpp) ----
    // The durable summary; idle when none is stored or the stored text does not decode.
    LocalCollectionSyncPersistentState loadLocalCollectionSyncState();
    void saveLocalCollectionSyncState(const LocalCollectionSyncPersistentState& state);
    // database_metadata "local_collection_revision"; 0 when absent or not a decimal integer.
    std::int64_t localCollectionRevision();
    LocalCollectionEntityCounts localCollectionEntityCounts();
    // Collection photos and user-created cards' artwork with a file and a checksum, in the table's order.
    std::vector<LocalCollectionImageDescriptor> localCollectionPersonalImages();
    // The images, device id, revision and counts of one moment; image hashes ascending.
    LocalCollectionManifest localCollectionManifest(std::string_view deviceName,
                                                    const std::optional<std::string>& lastSyncToken);

    // ---- Collection sync with the phone: the batch this side sends (phone_sync_state_store_export.cpp) ----
    // Read through LocalCollectionBatchSnapshot, which keeps the two parts to one moment of the collection.
    // The batch without its records: the device, revision and token, and the personal images whose checksums the
    // peer does not hold.
    LocalCollectionBatch exportLocalCollectionBatchOutline(const std::set<std::string>& knownImageHashes);
    // Every personal record and tombstone, handed to `take` one at a time in the order the receiver applies them: a
    // big collection's batch is written without its records all held at once (only small kinds and deletions wait a
    // moment).
    void forEachLocalCollectionRecord(const std::function<void(PersonalSyncRecord&&)>& take);

    // ---- Collection sync with the phone: applying a received batch (phone_sync_state_store_apply.cpp) ----
    // Writes the batch in one transaction (a savepoint inside an open one) under the conflict rules, keeping
    // conflicts that need the user for review. Throws LocalCollectionSyncError malformedMessage, before anything is
    // written, when an image path leaves the personal image folders; AppError "local-collection-sync-collapse" when
    // the collection would shrink to almost nothing; any writer's error. Nothing of a failed batch remains.
    // The peer's times are bounded by `arrival`, this computer's clock when the batch came (now when none): a time
    // ahead of it is taken as it (LocalCollectionPeerTimes), once per batch said in the log.
    LocalCollectionApplyResult applyLocalCollectionBatch(const LocalCollectionBatch& batch,
                                                         const std::optional<Timestamp>& lastSuccessfulSync,
                                                         const SyncRecordResolver& resolver,
                                                         const std::optional<Timestamp>& arrival = std::nullopt);
    // The same of a batch read in pieces: its records come decoded one at a time, and one whose image path is
    // refused rolls back everything the batch wrote before it.
    LocalCollectionApplyResult applyLocalCollectionBatch(const LocalCollectionReceivedBatch& batch,
                                                         const std::optional<Timestamp>& lastSuccessfulSync,
                                                         const SyncRecordResolver& resolver,
                                                         const std::optional<Timestamp>& arrival = std::nullopt);

private:
    // A batch to apply, whole or read in pieces (phone_sync_state_store_apply.cpp).
    struct IncomingBatch;
    LocalCollectionApplyResult applyIncomingBatch(const IncomingBatch& batch,
                                                  const std::optional<Timestamp>& lastSuccessfulSync,
                                                  const SyncRecordResolver& resolver);
    // The exporters of the kinds the batch builds itself, appending to `records` with `origin` as the origin.
    void exportLocationRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportCardFlagRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportWishlistRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportSetGoalRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    // Deleted entities without a record among those `handed` on (keys "<type>:<id>").
    std::vector<PersonalSyncRecord> exportTombstones(const std::unordered_set<std::string>& handed,
                                                     const std::string& origin);
    LocalCollectionApplyResult applyLocalCollectionBatchBody(const IncomingBatch& batch,
                                                             const std::optional<Timestamp>& lastSuccessfulSync,
                                                             const SyncRecordResolver& resolver);
    void applyPeerMarketObservation(const PersonalSyncRecord& record, LocalCollectionApplyResult& result,
                                    MarketObservationSyncStats& pricing);
    // `arrival`: the batch's, in the stored form.
    void applyPeerRecord(const PersonalSyncRecord& remote, const std::optional<Timestamp>& lastSuccessfulSync,
                         const SyncRecordResolver& resolver, const std::string& arrival,
                         LocalCollectionApplyResult& result);
    // A card's flag from the peer, named as this side keeps it (CardFlagRecordName::asEntity).
    void applyPeerCardFlag(const PersonalSyncRecord& remote, const std::string& arrival,
                           LocalCollectionApplyResult& result);
    // What runs in a record's savepoint before it is written.
    using Alongside = std::function<void()>;
    // Writes the record in a savepoint, counting it applied, or leaves it out with its reason in `result`; one held
    // back for its card counts as skipped, logged so.
    void writeOrSetAside(const PersonalSyncRecord& record, const std::optional<PersonalSyncRecord>* live,
                         LocalCollectionApplyResult& result, const Alongside& alongside = {});
    // ---- A peer's copy as this side reads it (phone_sync_state_store_apply_copies.cpp) ----
    // A card a peer's copy marks a favourite, and when.
    struct FavoriteMark {
        CardID card;
        std::string at;
    };
    // Reads the peer's live copy `received` against `held` (this side's, none when new here) as this side reads it:
    // a finish without a variant as the variant it picks here (none when the card lacks it), and its favourite
    // settled against the card's (LocalCollectionCopyFavorite), `held` dated by its card. Returns the card it marks a
    // favourite, when it does; a copy new here whose card is not found is left as it came, to be held back.
    std::optional<FavoriteMark> readCopyAsHere(PersonalSyncRecord& received, std::optional<PersonalSyncRecord>& held);
    void readFinishAsHere(PersonalSyncRecord& copy, const CardID& card);
    void markCardOfCopy(const FavoriteMark& mark);
    // Why the record just written waits outside the collection for its card; none when it does not.
    std::optional<std::string> heldBackReason(const PersonalSyncRecord& record);
    std::optional<std::string> imagePathOf(const std::string& imageID);
    void keepOnlyUnusedImagePaths(std::vector<std::string>& paths);
    // `links` are (copy id, photo id) pairs as the batch's copies name them.
    void linkNamedPhotos(const std::vector<std::pair<std::string, std::string>>& links,
                         LocalCollectionApplyResult& result);
    void recordPeerConflict(const SyncResolution& resolution, const PersonalSyncRecord& local,
                            const PersonalSyncRecord& remote);
    // The record's kind's writer; it writes or removes the entity and keeps its books.
    // `live` as applyRemoteCollectionItem takes it.
    void writePeerRecord(const PersonalSyncRecord& record, const std::optional<PersonalSyncRecord>* live = nullptr);

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    CollectionSyncRecordStore m_sync;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane

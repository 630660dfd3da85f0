/*
 * Writes a run of new owned copies inside the caller's transaction in two phases. insert() puts
 * down each copy's own rows at once and notes its id, quantity, activity and card in memory;
 * addQuantity() changes only those notes. writeHeld() then works through the notes for what the
 * copies share, and clears them. flush() does the same after bringing the table's indexes back, so
 * the last call before the commit has to be flush(), since writeHeld() alone leaves the indexes
 * set aside.
 */
#include "data/stores/collection/collection_insert_batch.h"

#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/collection/collection_item_limits.h"

#include <algorithm>
#include <stdexcept>

namespace tessavane {

namespace {

// Passes the database through so that the check can sit inside the constructor's initializer list,
// where it runs before CollectionIndexRebuild is built and gives the batch's own message.
SQLiteDatabase& requireTransaction(SQLiteDatabase& database)
{
    if (database.transactionDepth() == 0) {
        throw std::logic_error("a collection insert batch needs an open transaction");
    }
    return database;
}

} // namespace

// The default of 0 expected copies lies below CollectionIndexRebuild::minimumBatch, so a batch
// built without an estimate leaves the indexes alone.
CollectionInsertBatch::CollectionInsertBatch(SQLiteDatabase& database, CollectionActivitySource source,
                                             std::size_t expectedCopies, CollectionWriteOptions options)
    : m_db(database)
    , m_store(database)
    , m_source(source)
    , m_options(options)
    , m_indexes(requireTransaction(database), expectedCopies)
{
}

bool CollectionInsertBatch::insert(const CollectionItem& item)
{
    collection_limits::requireStorableItem(item);
    const auto lock = m_db.exclusiveAccess();
    // Looked up before any row is written, so a repeated capture costs one read and leaves the
    // batch's notes untouched. A copy without a capture skips the check.
    if (item.sourceCaptureID && m_store.collectionItemID(*item.sourceCaptureID)) {
        return false;
    }
    // Stands outside the try block so that the store's own refusal reaches the caller with its
    // type unchanged; only failures after this row are turned into AppError::database.
    m_store.writeCollectionItemRow(item);
    try {
        if (item.sourceCaptureID) {
            m_store.recordScannerCapture(*item.sourceCaptureID, item.id);
        }
        if (item.isFavorite) {
            m_store.setCardFavoriteFlag(item.cardID, true, m_options.enqueueSync);
        }
        PricingStore(m_db).upsertItemValuation(item);
    } catch (const std::exception& error) {
        throw AppError::database(error.what());
    }
    // The notes are taken only once all of the copy's rows are written, so a copy whose insert
    // threw is not picked up by a later writeHeld().
    m_ids.push_back(item.id);
    m_held.emplace(item.id.rawValue(), std::pair{item.quantity, false});
    if (m_options.recordsActivity) {
        m_activities.push_back(CollectionActivityEntry{
            .itemID = item.id,
            .cardID = item.cardID,
            .eventType = CollectionActivityType::cardAdded,
            .quantityDelta = item.quantity,
            .newValues = {{"quantity", std::to_string(item.quantity)}},
            .source = m_source,
        });
    }
    // insert().second is true only for the first copy of a card, so m_cards holds each card once,
    // in order of first appearance, however many copies share it.
    if (m_cardsSeen.insert(item.cardID.rawValue()).second) {
        m_cards.push_back(item.cardID);
    }
    return true;
}

bool CollectionInsertBatch::holds(const CollectionItemID& id) const
{
    return m_held.contains(id.rawValue());
}

// Adding 3 to a held quantity of 2 notes an activity from 2 to 5 with a delta of 3 and marks the
// copy changed. A further 1 notes 5 to 6, and the row is updated once, to 6.
void CollectionInsertBatch::addQuantity(const CollectionItemID& id, std::int64_t by)
{
    const auto held = m_held.find(id.rawValue());
    if (held == m_held.end()) {
        throw std::logic_error("a quantity added to a copy the batch does not hold");
    }
    auto& [quantity, changed] = held->second;
    // Throws on a sum out of range, and so must come before the activity and the held quantity are
    // touched.
    const auto updated = collection_limits::incrementedQuantity(quantity, by);
    if (m_options.recordsActivity) {
        // The held entry has no card id, so it is taken from the copy's latest activity. The
        // search runs backwards, which ends soon for a copy inserted or changed a short while ago.
        const auto card = std::find_if(m_activities.rbegin(), m_activities.rend(),
                                       [&](const CollectionActivityEntry& entry) { return entry.itemID == id; });
        m_activities.push_back(CollectionActivityEntry{
            .itemID = id,
            .cardID = card == m_activities.rend() ? std::nullopt : card->cardID,
            .eventType = CollectionActivityType::quantityIncreased,
            .quantityDelta = by,
            .oldValues = {{"quantity", std::to_string(quantity)}},
            .newValues = {{"quantity", std::to_string(updated)}},
            .source = m_source,
        });
    }
    quantity = updated;
    changed = true;
}

void CollectionInsertBatch::writeAddedQuantities()
{
    for (const auto& [id, held] : m_held) {
        if (held.second) {
            m_db.run("UPDATE collection_items SET quantity = ? WHERE id = ?;", [&](SQLiteStatement& s) {
                s.bind(held.first, 1);
                s.bind(id, 2);
            });
        }
    }
}

// Restoring comes first because writeHeld() returns early on an empty batch: a flush with no
// copies left still has to create the indexes again.
void CollectionInsertBatch::flush()
{
    m_indexes.restore();
    writeHeld();
}

void CollectionInsertBatch::writeHeld()
{
    if (m_ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    // Comes before the stacks are joined: that call gets only ids, so the rows must already hold
    // the final quantities.
    writeAddedQuantities();
    m_store.writeSearchRowsOfNewItems(m_ids);
    m_store.joinCollectionStacks(m_ids);
    CollectionActivityRecorder activity(m_db);
    if (m_source == CollectionActivitySource::system) {
        for (const auto& entry : m_activities) {
            static_cast<void>(activity.recordCollectionActivity(entry, false));
        }
    } else if (!m_activities.empty()) {
        activity.recordCollectionActivities(m_activities);
    }
    CollectionSyncRecordStore sync(m_db);
    if (m_options.enqueueSync) {
        // In slices: each reads its copies' sync sources whole, and a large batch would hold them all at once.
        constexpr std::size_t slice = 2048;
        // With 5000 copies the slices are 0 to 2048, 2048 to 4096 and 4096 to 5000; std::min keeps
        // the last one within the list.
        for (std::size_t start = 0; start < m_ids.size(); start += slice) {
            const auto end = m_ids.begin() + static_cast<std::ptrdiff_t>(std::min(start + slice, m_ids.size()));
            sync.enqueueNewCollectionItems({m_ids.begin() + static_cast<std::ptrdiff_t>(start), end},
                                           CollectionStore::newItemChangedFields());
        }
    }
    std::vector<CardID> queued;
    OwnedVariantStore variants(m_db);
    for (const auto& cardID : m_cards) {
        if (variants.enqueueOwnedVariantHydration(cardID)) {
            queued.push_back(cardID);
        }
    }
    // Reached only when every write above has returned; an exception leaves the notes in place and
    // posts no notification. Clearing m_cardsSeen as well means a card that returns in a later
    // slice is offered to the variant queue again.
    m_ids.clear();
    m_held.clear();
    m_activities.clear();
    m_cards.clear();
    m_cardsSeen.clear();
    for (const auto& cardID : queued) {
        NotificationCenter::shared().post(NotificationName::ownedVariantHydrationNeeded, cardID.rawValue());
    }
}

} // namespace tessavane

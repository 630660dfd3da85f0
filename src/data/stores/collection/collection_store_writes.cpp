/*
 * Adds copies, raises quantities and sets favourite flags, each together with its consequences in
 * one transaction. The entry methods take the lock and open the transaction, while helpers such as
 * writeCollectionItemRow and writeIncrementedQuantity do a single step and rely on their caller
 * for both. Rows in collection_items are written before stacks and search rows, which are derived
 * from them. A scanner capture is recorded alongside the change it caused, so that repeating the
 * capture changes nothing. The card's flag is the reference for favourites, and its changes are
 * carried over to the copies.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_item_binding.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/card_flag_record_name.h"
#include "models/collection/collection_item_limits.h"

#include <set>
#include <unordered_map>

namespace tessavane {

namespace {

using collection_sql::moneyValue;
using collection_sql::rawText;
using collection_sql::timestampText;

// Activity values are text, so a quantity of 4 is passed on as "4".
std::map<std::string, std::string> collectionStoreWritesQuantityValues(std::int64_t quantity)
{
    return {{"quantity", std::to_string(quantity)}};
}

} // namespace

const std::vector<std::string>& CollectionStore::newItemChangedFields()
{
    // Shared by the insert and the restore of a removed copy, so both queue a create with the same
    // fields. The list is built on the first call and lives until the program ends, which keeps
    // the returned reference valid.
    static const std::vector<std::string> fields{"quantity", "locationID", "conditionID", "notes", "isFavorite"};
    return fields;
}

// Binding is by position and must follow the column list in writeCollectionItemRow: id and card,
// the editable columns, the two timestamps, and the capture id last. A copy that did not come from
// a capture passes an empty optional there.
void CollectionStore::bindCollectionItem(const CollectionItem& item, SQLiteStatement& statement)
{
    std::optional<std::string> captureText;
    if (item.sourceCaptureID) {
        captureText = item.sourceCaptureID->uuidString();
    }
    StatementBinder bind(statement);
    bind(item.id, item.cardID);
    collection_sql::bindEditableColumns(item, bind);
    bind(ISO8601::string(item.createdAt), ISO8601::string(item.updatedAt), captureText);
}

// Whether a value comes back matters more than the id in it: insertCollectionItem and
// incrementCollectionQuantity take any value as proof that the capture has been used. A stored
// NULL id therefore still counts as used.
std::optional<CollectionItemID> CollectionStore::collectionItemID(const UUID& captureID)
{
    return m_db.queryOne(
        "SELECT collection_item_id FROM scan_capture_commits WHERE source_capture_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, captureID.uuidString()); },
        [](SQLiteStatement& row) { return CollectionItemID(row.text(0).value_or("")); });
}

// Has to run in the transaction of the change it belongs to. If that change is rolled back, this
// row goes too and the capture can be tried again.
void CollectionStore::recordScannerCapture(const UUID& captureID, const CollectionItemID& itemID)
{
    m_db.run("INSERT INTO scan_capture_commits (source_capture_id, collection_item_id, created_at)\n"
             "VALUES (?, ?, ?);",
             [&](SQLiteStatement& s) { bindAll(s, captureID.uuidString(), itemID.rawValue(), ISO8601::nowString()); });
}

// Writes the table row alone. The stack, valuation, search row and sync record are left to the
// caller, which must add them after this row exists.
void CollectionStore::writeCollectionItemRow(const CollectionItem& item)
{
    auto statement = m_db.prepare(
        "INSERT INTO collection_items (id, card_id, card_variant_id, quantity, condition_id, is_graded, "
        "grading_company_id, grade, certification_number, language, language_id, acquired_at, purchase_price, "
        "purchase_currency, purchase_source, location_id, binder, page, slot, notes, is_favorite, is_for_trade, "
        "is_for_sale, trade_notes, asking_price, sale_notes, user_photo_image_id, scanned_at, estimated_value, "
        "price_refreshed_at, created_at, updated_at, source_capture_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    bindCollectionItem(item, statement);
    statement.step();
}

// Returns false only for a capture that was used before; an item that cannot be stored is refused
// with an exception before the lock is taken.
bool CollectionStore::insertCollectionItem(const CollectionItem& item, CollectionActivitySource source,
                                           CollectionWriteOptions options)
{
    const auto [enqueueSync, recordsActivity] = options;
    collection_limits::requireStorableItem(item);
    const auto lock = m_db.exclusiveAccess();
    // Declared outside the lambda because the notification is sent after the transaction, while
    // the answer is known only inside it.
    bool hydrationQueued = false;
    const bool inserted = m_db.transaction([&] {
        // A captured photo changes the collection at most once.
        if (item.sourceCaptureID && collectionItemID(*item.sourceCaptureID)) {
            // Nothing has been written at this point, so the transaction ends without effect.
            return false;
        }
        writeCollectionItemRow(item);
        // Reads the row written just above, and adds this one copy to the stack without grouping
        // the others again.
        joinCollectionStack(item.id);
        if (item.sourceCaptureID) {
            recordScannerCapture(*item.sourceCaptureID, item.id);
        }
        // A false value is not passed on: it would clear the flag of a card already marked, and
        // with it the mark on its other copies.
        if (item.isFavorite) {
            setCardFavoriteFlag(item.cardID, true, enqueueSync);
        }
        PricingStore(m_db).upsertItemValuation(item);
        // True says that the item is new and cannot have an older search row, which spares a read
        // through the whole full-text table.
        writeSearchRow(item.id.rawValue(), true);
        if (recordsActivity) {
            CollectionActivityRecorder(m_db).recordCollectionActivity(
                CollectionActivityEntry{
                    .itemID = item.id,
                    .cardID = item.cardID,
                    .eventType = CollectionActivityType::cardAdded,
                    .quantityDelta = item.quantity,
                    .newValues = collectionStoreWritesQuantityValues(item.quantity),
                    .source = source,
                },
                source != CollectionActivitySource::system);
        }
        if (enqueueSync) {
            CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(item.id, SyncOperation::create,
                                                                         newItemChangedFields());
        }
        hydrationQueued = OwnedVariantStore(m_db).enqueueOwnedVariantHydration(item.cardID);
        return true;
    });
    // Sent after the transaction block has returned. An exception inside it skips this line, so
    // nobody is told about a copy that was rolled back.
    if (inserted && hydrationQueued) {
        NotificationCenter::shared().post(NotificationName::ownedVariantHydrationNeeded, item.cardID.rawValue());
    }
    return inserted;
}

// Returns false when the capture was counted before. With quantity 2 and a step of 1, the first
// call for a capture gives 3, and a second call with the same capture leaves it at 3. An unknown
// item raises notFound.
bool CollectionStore::incrementCollectionQuantity(const CollectionItemID& id, std::int64_t by,
                                                  CollectionActivitySource source, bool enqueueSync,
                                                  const std::optional<UUID>& sourceCaptureID)
{
    const auto lock = m_db.exclusiveAccess();
    return m_db.transaction([&] {
        if (sourceCaptureID && collectionItemID(*sourceCaptureID)) {
            return false;
        }
        const auto [cardID, variantID] = writeIncrementedQuantity(id, by, source, enqueueSync);
        if (cardID) {
            // Must follow the quantity update, because the rewrite sums the stored quantities. A
            // copy without a card id has no stack to rewrite.
            rewriteCollectionStack(*cardID, variantID);
        }
        if (sourceCaptureID) {
            recordScannerCapture(*sourceCaptureID, id);
        }
        return true;
    });
}

// Applies all steps or none. An id may occur more than once, since each step reads the quantity
// the one before has left: 2 with two steps of 1 ends at 4.
void CollectionStore::incrementCollectionQuantities(
    const std::vector<std::pair<CollectionItemID, std::int64_t>>& increments, CollectionActivitySource source,
    bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.joiningTransaction([&] {
        // Collects each stack once, so three raised copies of the same card and variant cause one
        // rewrite and not three. Copies without a variant form their own entry through nullopt.
        std::set<std::pair<std::string, std::optional<std::string>>> stacks;
        for (const auto& [id, by] : increments) {
            const auto [cardID, variantID] = writeIncrementedQuantity(id, by, source, enqueueSync);
            if (cardID) {
                stacks.emplace(cardID->rawValue(), variantID ? std::optional(variantID->rawValue()) : std::nullopt);
            }
        }
        // Runs after all quantities are written, so every rewrite sees the final values.
        for (const auto& [card, variant] : stacks) {
            rewriteCollectionStack(CardID(card), variant ? std::optional(CardVariantID(*variant)) : std::nullopt);
        }
    });
}

// Raises one copy's quantity and returns the card and variant whose stack is now out of date. The
// stack is left to the caller, which lets incrementCollectionQuantities rewrite it once for
// several copies.
std::pair<std::optional<CardID>, std::optional<CardVariantID>>
CollectionStore::writeIncrementedQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source,
                                          bool enqueueSync)
{
    struct Stored {
        std::int64_t quantity = 0;
        std::optional<std::string> cardID;
        std::optional<CardVariantID> variantID;
    };
    const auto row = m_db.queryOne(
        "SELECT quantity, card_id, card_variant_id FROM collection_items WHERE id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); },
        [](SQLiteStatement& r) {
            // A NULL variant stays nullopt here, and rewriteCollectionStack later turns it into
            // the empty stack key.
            const auto variant = r.text(2);
            return Stored{r.optionalInt64(0).value_or(0), r.text(1),
                          variant ? std::optional(CardVariantID(*variant)) : std::nullopt};
        });
    // An unknown item is refused before anything is written (no activity, no outbox entry).
    if (!row) {
        throw AppError::notFound("collection item");
    }
    const auto current = row->quantity;
    // Worked out before the first write, so if the limits refuse the step with an exception, the
    // stored quantity is untouched.
    const auto updated = collection_limits::incrementedQuantity(current, by);
    m_db.run("UPDATE collection_items SET quantity = ?, updated_at = ? WHERE id = ?;",
             [&](SQLiteStatement& s) { bindAll(s, updated, ISO8601::nowString(), id.rawValue()); });
    std::optional<CardID> cardID;
    if (row->cardID) {
        cardID = CardID(*row->cardID);
    }
    CollectionActivityRecorder(m_db).recordCollectionActivity(
        CollectionActivityEntry{
            .itemID = id,
            .cardID = cardID,
            .eventType = CollectionActivityType::quantityIncreased,
            .quantityDelta = by,
            .oldValues = collectionStoreWritesQuantityValues(current),
            .newValues = collectionStoreWritesQuantityValues(updated),
            .source = source,
        },
        source != CollectionActivitySource::system);
    if (enqueueSync) {
        // Sync receives the change in two forms: the event carries the step itself, for instance 3
        // when 2 becomes 5, while the outbox entry names quantity as the field that changed.
        QuantityEventStore(m_db).recordQuantityEvent(id, by);
        CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(id, SyncOperation::update, {"quantity"});
    }
    return {cardID, row->variantID};
}

bool CollectionStore::isCardFavorite(const CardID& cardID)
{
    // The outer COALESCE covers both a card without a flags row and a flag stored as NULL; either
    // reads as not favourite.
    return m_db.scalarInt("SELECT COALESCE((SELECT is_favorite FROM collection_card_flags WHERE card_id = ?), 0);",
                          [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); }) > 0;
}

// Unlike isCardFavorite, this tells a card that never had a flag (nullopt) from one whose flag was
// cleared, and it gives the time of the last change.
std::optional<CardFavoriteFlag> CollectionStore::cardFavoriteFlag(const CardID& cardID)
{
    return m_db.queryOne("SELECT is_favorite, updated_at FROM collection_card_flags WHERE card_id = ?;",
                         bindValues(cardID), [](SQLiteStatement& row) {
                             return CardFavoriteFlag{row.optionalInt64(0).value_or(0) > 0, row.string(1)};
                         });
}

// Reads all flags in one pass, keyed by the card id's text. Cards without a flags row are missing
// from the map, so a lookup that finds nothing means not favourite.
std::unordered_map<std::string, CardFavoriteFlag> CollectionStore::cardFavoriteFlags()
{
    std::unordered_map<std::string, CardFavoriteFlag> flags;
    auto row = m_db.prepare("SELECT card_id, is_favorite, updated_at FROM collection_card_flags;");
    while (row.step()) {
        flags.emplace(row.string(0), CardFavoriteFlag{row.optionalInt64(1).value_or(0) > 0, row.string(2)});
    }
    return flags;
}

// Returns true only if the stored flag changed, and callers use that to decide whether copies,
// activity and sync follow. A card missing from the cards table raises notFound, even if the flag
// would have stayed the same.
bool CollectionStore::writeCardFavoriteFlag(const CardID& cardID, bool isFavorite, const std::string& changedAt)
{
    const auto bindCard = [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); };
    if (m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE id = ?;", bindCard) == 0) {
        throw AppError::notFound("card");
    }
    const auto stored = m_db.query("SELECT is_favorite FROM collection_card_flags WHERE card_id = ?;", bindCard,
                                   [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); });
    // No row counts as 0, so clearing a flag that was never set writes nothing.
    const auto current = stored.empty() ? 0 : stored.front();
    const std::int64_t requested = isFavorite ? 1 : 0;
    // Leaving early also keeps the old updated_at, so a repeated request does not make the flag
    // look newer than it is.
    if (current == requested) {
        return false;
    }
    m_db.run("INSERT INTO collection_card_flags (card_id, is_favorite, updated_at)\n"
             "VALUES (?, ?, ?)\n"
             "ON CONFLICT(card_id) DO UPDATE SET is_favorite = excluded.is_favorite, updated_at = excluded.updated_at;",
             [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue(), requested, changedAt); });
    return true;
}

// The entry names no item, because the change concerns the card and not one of its copies.
void CollectionStore::recordFavoriteChange(const CardID& cardID, bool byUser)
{
    CollectionActivityRecorder(m_db).recordCollectionActivity(
        CollectionActivityEntry{
            .cardID = cardID,
            .eventType = CollectionActivityType::markedFavorite,
            .source = byUser ? CollectionActivitySource::manual : CollectionActivitySource::system,
        },
        byUser);
}

void CollectionStore::setCardFavoriteFlag(const CardID& cardID, bool isFavorite, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    // Runs in its own transaction when called alone, so no flag change survives without its activity and sync.
    m_db.transaction([&] {
        // One instant for the flag, its copies and its sync record, after the change it replaces (a phone's among
        // them), so that it reads as the later one wherever the two meet.
        const auto replaced = cardFavoriteFlag(cardID);
        const auto now =
            ISO8601::stampAfter(replaced ? std::optional<std::string_view>(replaced->changedAt) : std::nullopt);
        // An unchanged flag ends the whole operation: no copy is touched and nothing is logged or
        // queued. Copies whose own mark differs from the card's flag keep it in that case.
        if (!writeCardFavoriteFlag(cardID, isFavorite, now)) {
            return;
        }
        const std::int64_t requested = isFavorite ? 1 : 0;
        // Only a synced change moves the copies' updated_at. Without sync the mark alone is
        // carried over, so the copies do not look freshly edited.
        if (enqueueSync) {
            m_db.run("UPDATE collection_items SET is_favorite = ?, updated_at = ? WHERE card_id = ?;",
                     [&](SQLiteStatement& s) { bindAll(s, requested, now, cardID.rawValue()); });
        } else {
            m_db.run("UPDATE collection_items SET is_favorite = ? WHERE card_id = ?;",
                     [&](SQLiteStatement& s) { bindAll(s, requested, cardID.rawValue()); });
        }
        recordFavoriteChange(cardID, enqueueSync);
        if (!enqueueSync) {
            return;
        }
        // A single cardFlag record stands for the change; the copies updated above get no records
        // of their own here.
        SyncOutboxStore outbox(m_db);
        auto record =
            nextOutboxRecord(outbox, SyncEntityType::cardFlag, CardFlagRecordName::entityName(cardID.rawValue()));
        record.originDeviceID = outbox.ensureInstallationIdentity();
        // Set to the instant already written to the flag and the copies, so that the three agree
        // exactly.
        record.updatedAt = now;
        record.fields = {{"cardID", cardID.rawValue()}, {"isFavorite", isFavorite ? "1" : "0"}};
        outbox.enqueueOutbox(record, SyncOperation::update);
    });
}

// Applies a flag change under the time the caller gives instead of the present one. Nothing is
// queued for sync, and the copies keep their updated_at. The stored flag is replaced whatever its
// own time is, so the caller decides beforehand whether the change applies.
void CollectionStore::setCardFavoriteFlagAsOf(const CardID& cardID, bool isFavorite, const std::string& changedAt)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        if (!writeCardFavoriteFlag(cardID, isFavorite, changedAt)) {
            return;
        }
        const std::int64_t requested = isFavorite ? 1 : 0;
        const auto since = ISO8601::date(changedAt);
        // Copies that already have the requested mark are left out, so the outbox is consulted
        // only for those that would change.
        const auto copies =
            m_db.query("SELECT id FROM collection_items WHERE card_id = ? AND is_favorite != ?;",
                       bindValues(cardID, requested), [](SQLiteStatement& row) { return row.string(0); });
        SyncOutboxStore outbox(m_db);
        for (const auto& copy : copies) {
            // A copy whose own favourite changed at that moment or later keeps it.
            const auto times = outbox.fieldModifiedMap(SyncEntityType::collectionItem, copy);
            const auto own = times.find("isFavorite");
            const auto ownTime = own == times.end() ? std::nullopt : ISO8601::date(own->second);
            // For a change made at 10:00, a copy whose own mark was set at 10:00 or 10:05 keeps
            // it, and one set at 09:59 follows the card. If either time is missing or cannot be
            // read, the copy follows the card too.
            if (since && ownTime && *ownTime >= *since) {
                continue;
            }
            m_db.run("UPDATE collection_items SET is_favorite = ? WHERE id = ?;", bindValues(requested, copy));
        }
        recordFavoriteChange(cardID, false);
    });
}

// All cards change together: one that is unknown raises notFound and undoes those before it. A
// card listed twice is harmless, since the second call finds the flag already set.
void CollectionStore::setCardFavoriteFlags(const std::vector<CardID>& cardIDs, bool isFavorite)
{
    if (cardIDs.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        for (const auto& cardID : cardIDs) {
            setCardFavoriteFlag(cardID, isFavorite, true);
        }
    });
}

} // namespace tessavane

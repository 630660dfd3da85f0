/*
 * Saves an edited copy and, in the same transaction, brings along what depends on it: the stacks,
 * the card's favourite flag, the valuation, the search row, the activity entry and the sync
 * record. The stored copy is read before it is overwritten, because the comparison of old and new
 * decides which stacks to rewrite, how the activity is labelled and which fields are synced. The
 * write options can switch off the activity entry and the sync record, but not the other steps.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_edit_changed_fields.h"
#include "data/stores/collection/collection_item_binding.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_item_limits.h"

namespace tessavane {

namespace {

using collection_sql::moneyValue;
using collection_sql::rawText;
using collection_sql::timestampText;

// The card's stored favourite flag; a card without a flags row is not a favourite.
bool cardFavorite(SQLiteDatabase& database, const CardID& cardID)
{
    const auto flags = database.query(
        "SELECT is_favorite FROM collection_card_flags WHERE card_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); },
        [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0) != 0; });
    return !flags.empty() && flags.front();
}

// Two missing amounts count as equal, and an amount on one side only counts as a change.
bool sameManualValue(const std::optional<Decimal>& lhs, const std::optional<Decimal>& rhs)
{
    if (!lhs || !rhs) {
        return lhs.has_value() == rhs.has_value();
    }
    return (*lhs <=> *rhs) == 0;
}

// The first difference found names the whole edit: a copy that is moved and graded in one save is
// logged as cardMoved. A change of grading company alone matches none of the tests and is logged
// as cardEdited.
CollectionActivityType editActivityType(const CollectionItem& previous, const CollectionItem& item)
{
    if (previous.locationID != item.locationID) {
        return CollectionActivityType::cardMoved;
    }
    if (previous.isGraded != item.isGraded || previous.grade != item.grade) {
        return CollectionActivityType::cardGraded;
    }
    if (!sameManualValue(previous.manualEstimatedValue, item.manualEstimatedValue)) {
        return CollectionActivityType::manualValueChanged;
    }
    return CollectionActivityType::cardEdited;
}

// Binding is by position, so the order must match the UPDATE: the editable columns, then
// updated_at, then the id for the WHERE clause. bindCollectionItem uses the same helper for the
// INSERT, so a new editable column has to take the same place in both statements.
void bindEditedColumns(const CollectionItem& item, SQLiteStatement& s)
{
    StatementBinder bind(s);
    collection_sql::bindEditableColumns(item, bind);
    bind(ISO8601::string(item.updatedAt), item.id);
}

} // namespace

// Stricter than insertCollectionItem, which asks only for a storable item and not for the grade
// details.
void CollectionStore::validateEditedItem(const CollectionItem& item)
{
    collection_limits::requireStorableItem(item);
    if (collection_limits::lacksGradeDetails(item)) {
        throw AppError::validation("Graded cards require a company and grade");
    }
}

void CollectionStore::updateCollectionItem(const CollectionItem& item, CollectionWriteOptions options)
{
    const auto [enqueueSync, recordsActivity] = options;
    validateEditedItem(item);
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        const auto previous = collectionItem(item.id);
        // Refused before any write, so an unknown id leaves no activity, valuation or outbox row behind.
        if (!previous) {
            throw AppError::notFound("collection item");
        }
        // card_id, created_at and source_capture_id never change through an edit.
        m_db.run("UPDATE collection_items SET card_variant_id = ?, quantity = ?, condition_id = ?, is_graded = ?, "
                 "grading_company_id = ?, grade = ?, certification_number = ?, language = ?, language_id = ?, "
                 "acquired_at = ?, purchase_price = ?, purchase_currency = ?, purchase_source = ?, location_id = ?, "
                 "binder = ?, page = ?, slot = ?, notes = ?, is_favorite = ?, is_for_trade = ?, is_for_sale = ?, "
                 "trade_notes = ?, asking_price = ?, sale_notes = ?, user_photo_image_id = ?, scanned_at = ?, "
                 "estimated_value = ?, price_refreshed_at = ?, updated_at = ? WHERE id = ?;",
                 [&](SQLiteStatement& s) { bindEditedColumns(item, s); });
        // Runs after the UPDATE, as the stack is grouped again from the stored copies. The old
        // card id is still right because the UPDATE leaves card_id alone.
        rewriteCollectionStack(previous->cardID, previous->cardVariantID);
        // A copy that goes from variant A to B changes two stacks: A was rewritten above, B is
        // rewritten here. With the same variant this would only repeat the work.
        if (item.cardVariantID != previous->cardVariantID) {
            rewriteCollectionStack(previous->cardID, item.cardVariantID);
        }
        // Marking a copy favourite marks its card; clearing it leaves the card's flag alone.
        const bool favorite = item.isFavorite || cardFavorite(m_db, item.cardID);
        // A change happens here only when the copy is a favourite and the card is not yet.
        // Otherwise the value passed equals the stored one, and the call stops before touching the
        // card's other copies.
        setCardFavoriteFlag(item.cardID, favorite, enqueueSync);
        PricingStore(m_db).upsertItemValuation(item);
        // The search text is read from the stored copy, its notes, location and variant among
        // others, so this must follow the UPDATE.
        reindexCollectionItem(item.id);
        if (recordsActivity) {
            CollectionActivityRecorder(m_db).recordCollectionActivity(
                CollectionActivityEntry{
                    .itemID = item.id,
                    .cardID = item.cardID,
                    .eventType = editActivityType(*previous, item),
                    .source = enqueueSync ? CollectionActivitySource::manual : CollectionActivitySource::system,
                },
                enqueueSync);
        }
        // Leaves only the lambda, so the writes above are still committed.
        if (!enqueueSync) {
            return;
        }
        const auto changedFields = collectionEditChangedFields(previous, item);
        // Saving without a change to a synced field queues nothing, although updated_at and the
        // activity entry are written.
        if (!changedFields.empty()) {
            CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(item.id, SyncOperation::update, changedFields);
        }
    });
}

} // namespace tessavane

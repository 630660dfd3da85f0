/*
 * Turns a pulled record into a stored owned copy. applyRemoteCollectionItem settles the simple
 * outcomes first, in order: a deletion, a record equal to the local one, and a card that cannot be
 * pinned down. What remains goes to pulledCollectionItem, which builds the complete item from the
 * record's text fields and the existing copy before anything is written. Whether m_issues is set
 * decides how ids unknown here are treated: dropped with a note, refused by exception, or passed
 * on to the store.
 */
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/phone_collection_sync/peer_item_inserts.h"
#include "data/stores/phone_collection_sync/record_set_aside.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/money/decimal_money.h"
#include "foundation/text/utf8_validation.h"
#include "models/collection/collection_location.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tessavane {

namespace {

// Only wraps the text as an id; whether the id exists here is checked separately by the caller.
template <typename ID> std::optional<ID> appliedIDField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncRecordValues::field(fields, key);
    return value ? std::optional(ID(*value)) : std::nullopt;
}

// Only the exact text "1" is true. An absent field, "0" or "true" all give false, so a record
// without the key clears the flag.
bool appliedFlagField(const SyncFieldMap& fields, const std::string& key)
{
    return SyncRecordValues::field(fields, key) == std::optional<std::string>("1");
}

std::optional<Decimal> appliedDecimalField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncRecordValues::field(fields, key);
    return value ? DecimalMoney::decode(*value) : std::nullopt;
}

// An empty or unreadable time counts as absent.
std::optional<Timestamp> appliedTimeField(const SyncFieldMap& fields, const std::string& key)
{
    const auto value = SyncRecordValues::field(fields, key);
    return value && !value->empty() ? ISO8601::date(*value) : std::nullopt;
}

// `table` is one of this file's own table names, never outside text.
bool rowExists(SQLiteDatabase& database, const char* table, const std::string& id)
{
    // SQL parameters cannot stand for a table name, so the name is joined into the statement while
    // the id is bound.
    return database.scalarInt("SELECT COUNT(*) FROM " + std::string(table) + " WHERE id = ?;", bindValues(id)) > 0;
}

// A sender cannot clear such a field by leaving it out: with 3 kept, an absent value gives 3 and
// an incoming 5 gives 5.
template <typename Value>
std::optional<Value> appliedOrExisting(std::optional<Value> value, const std::optional<Value>& kept)
{
    return value ? value : kept;
}

} // namespace

// `live` has three states: null means the local record is read here, a pointer to an empty
// optional means there is known to be no live record, and otherwise the pointed-to record is
// compared.
void CollectionSyncApplier::applyRemoteCollectionItem(const PersonalSyncRecord& record,
                                                      const std::optional<PersonalSyncRecord>* live)
{
    const auto lock = m_db.exclusiveAccess();
    const CollectionItemID itemID(record.recordName);
    if (record.deleted) {
        applyRemoteDelete(itemID, record);
        return;
    }
    // Declared outside the expression below because `local` is a reference and may refer to it for
    // the rest of the function.
    std::optional<PersonalSyncRecord> read;
    const auto& local = live ? *live : (read = CollectionSyncRecordStore(m_db).localSyncRecord(itemID));
    if (local && record.hasSameSemanticPayload(*local)) {
        if (!m_outbox.entityMetadataRaw(record.recordType, record.recordName)) {
            m_outbox.upsertEntityMetadata(record, false);
        }
        m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
        // An older version parked earlier must not come back over this one when its card arrives.
        m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
        return;
    }
    // A record without a catalog identity is looked up with an empty one. Zero matches and two
    // matches are handled alike: the record is parked, and the return comes before recordSynced,
    // so an existing copy keeps its current content.
    const auto cards = catalogCards(record.catalog.value_or(PortableCatalogIdentity{}));
    if (cards.size() != 1) {
        parkForCatalog(record);
        return;
    }
    CollectionStore collection(m_db);
    const auto existing = collection.collectionItem(itemID);
    const auto item = pulledCollectionItem(record, cards.front(), existing);
    // The change came from outside, so it must neither be queued for sending again nor show up as
    // activity of its own.
    const CollectionWriteOptions quiet{.enqueueSync = false, .recordsActivity = false};
    // A phone's new copy keeps the rules an edit of it keeps, so no copy is added that no later edit could change.
    if (!existing && m_issues) {
        CollectionStore::validateEditedItem(item);
    }
    // Updates go straight to the collection store; an open batch for this database takes new
    // copies only.
    if (existing) {
        collection.updateCollectionItem(item, quiet);
    } else if (auto* batch = PeerItemInserts::current(m_db)) {
        (void)batch->insert(item);
    } else {
        (void)collection.insertCollectionItem(item, CollectionActivitySource::system, quiet);
    }
    // Events are matched by id, so a record delivered twice adds each event once. The copy's
    // quantity comes from the record's fields and is not summed from these events.
    for (const auto& event : record.quantityEvents) {
        if (!m_quantityEvents.hasQuantityEvent(event.id)) {
            m_quantityEvents.insertQuantityEvent(event);
        }
    }
    // Comes after the copy and its events, so an exception in any earlier step leaves this record
    // unmarked.
    recordSynced(record);
    m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
}

template <typename ID>
void CollectionSyncApplier::dropUnknownID(std::optional<ID>& id, const PersonalSyncRecord& record, const char* field,
                                          const char* table)
{
    // Without an issue list the id passes through unchecked. With one, an unknown id is noted and
    // then emptied in place, so the caller's item simply has no value there.
    if (!m_issues || !id || rowExists(m_db, table, id->rawValue())) {
        return;
    }
    m_issues->push_back(LocalCollectionRecordIssue{
        .recordType = std::string(toString(record.recordType)),
        .recordName = record.recordName,
        .outcome = "fieldDropped",
        .field = field,
        .reason = std::string(field) + " \"" + std::string(UTF8::head(id->rawValue(), 64)) +
                  "\" is not a known id; the copy was kept without it",
    });
    // Has to come last, since the reason text above still reads the id.
    id.reset();
}

// The item the table of received values gives: the approved keys always travel, so an absent one clears its value;
// the keys only the phone link carries keep the local value when a record comes without them.
CollectionItem CollectionSyncApplier::pulledCollectionItem(const PersonalSyncRecord& record, const CardID& cardID,
                                                           const std::optional<CollectionItem>& existing)
{
    const auto& fields = record.fields;
    // Reads one member of the existing copy, or gives that member's empty default for a new one.
    // The type is stripped of its reference so that a value is returned and the result does not
    // depend on `existing`.
    const auto kept = [&](auto member) {
        using Value = std::remove_cvref_t<decltype(std::declval<const CollectionItem&>().*member)>;
        return existing ? Value((*existing).*member) : Value{};
    };

    CollectionItem item;
    item.id = CollectionItemID(record.recordName);
    item.cardID = cardID;
    item.cardVariantID = appliedIDField<CardVariantID>(fields, "variantID");
    dropUnknownID(item.cardVariantID, record, "variantID", "card_variants");
    // Runs after the unknown id was dropped, so a variant id not known here still gets a second
    // chance through the card and its foil type.
    if (!item.cardVariantID) {
        try {
            item.cardVariantID = CatalogStore(m_db).variantID(item.cardID, SyncRecordValues::field(fields, "foilType"));
        } catch (const std::exception&) {
            // A variant that cannot be looked up is no variant.
        }
    }
    const auto quantity = SyncRecordValues::integerText(SyncRecordValues::field(fields, "quantity"));
    // The result is at least 1: "0" or "-2" becomes 1. Without a readable number an existing copy
    // with 3 keeps 3, and a new copy starts at 1.
    item.quantity = std::max<std::int64_t>(quantity.value_or(existing ? existing->quantity : 1), 1);
    item.conditionID = appliedIDField<ConditionID>(fields, "conditionID");
    dropUnknownID(item.conditionID, record, "conditionID", "conditions");
    item.isGraded = appliedFlagField(fields, "isGraded");
    item.gradingCompanyID = appliedIDField<GradingCompanyID>(fields, "gradingCompanyID");
    // A graded copy without its company is no copy the store keeps: an unknown company leaves the record out.
    if (m_issues && item.isGraded && item.gradingCompanyID &&
        !rowExists(m_db, "grading_companies", item.gradingCompanyID->rawValue())) {
        throw RecordSetAside("gradingCompanyID \"" + std::string(UTF8::head(item.gradingCompanyID->rawValue(), 64)) +
                                 "\" is not a known id, and a graded copy needs its grading company",
                             "gradingCompanyID");
    }
    // While issues are noted, only an ungraded copy gets here with an unknown company. Dropping
    // the id before the check above would empty it, and the graded copy would pass unnoticed.
    dropUnknownID(item.gradingCompanyID, record, "gradingCompanyID", "grading_companies");
    item.grade = SyncRecordValues::field(fields, "grade");
    item.certificationNumber = SyncRecordValues::field(fields, "certificationNumber");
    item.language = appliedOrExisting(SyncRecordValues::field(fields, "language"), kept(&CollectionItem::language));
    item.languageID = appliedIDField<LanguageID>(fields, "languageID");
    dropUnknownID(item.languageID, record, "languageID", "languages");
    // Times and texts that older senders did not carry keep the local value when absent.
    item.acquiredAt = appliedOrExisting(appliedTimeField(fields, "acquiredAt"), kept(&CollectionItem::acquiredAt));
    // Price and currency are cleared when absent, unlike the purchase source below, which falls
    // back to the local value.
    item.purchasePrice = appliedDecimalField(fields, "purchasePrice");
    item.purchaseCurrency = SyncRecordValues::field(fields, "purchaseCurrency");
    item.purchaseSource =
        appliedOrExisting(SyncRecordValues::field(fields, "purchaseSource"), kept(&CollectionItem::purchaseSource));
    item.locationID = appliedIDField<LocationID>(fields, "locationID");
    // Filled in before the existence check, so the main location must exist too while issues are
    // noted. An unknown location is not dropped like other ids; the record is refused before any
    // part of it is written.
    if (!item.locationID && !m_keepsAbsentLocations) {
        item.locationID = CollectionLocation::mainID;
    }
    if (m_issues && item.locationID && !rowExists(m_db, "collection_locations", item.locationID->rawValue())) {
        throw RecordSetAside("locationID \"" + std::string(UTF8::head(item.locationID->rawValue(), 64)) +
                                 "\" names no location",
                             "locationID");
    }
    item.binder = appliedOrExisting(SyncRecordValues::field(fields, "binder"), kept(&CollectionItem::binder));
    item.page = appliedOrExisting(SyncRecordValues::integerText(SyncRecordValues::field(fields, "page")),
                                  kept(&CollectionItem::page));
    item.slot = appliedOrExisting(SyncRecordValues::integerText(SyncRecordValues::field(fields, "slot")),
                                  kept(&CollectionItem::slot));
    item.notes = SyncRecordValues::field(fields, "notes");
    item.isFavorite = appliedFlagField(fields, "isFavorite");
    item.isForTrade = appliedFlagField(fields, "isForTrade");
    item.isForSale = appliedFlagField(fields, "isForSale");
    item.tradeNotes =
        appliedOrExisting(SyncRecordValues::field(fields, "tradeNotes"), kept(&CollectionItem::tradeNotes));
    // An absent asking price keeps the local one, while an absent manualEstimatedValue further
    // down clears it.
    item.askingPrice =
        appliedOrExisting(appliedDecimalField(fields, "askingPrice"), kept(&CollectionItem::askingPrice));
    item.saleNotes = appliedOrExisting(SyncRecordValues::field(fields, "saleNotes"), kept(&CollectionItem::saleNotes));
    item.userPhotoImageID =
        appliedOrExisting(appliedIDField<ImageID>(fields, "userPhotoImageID"), kept(&CollectionItem::userPhotoImageID));
    // Checked whether or not issues are noted, and for a kept id as well as a received one. An id
    // without an image record is dropped without a note.
    if (item.userPhotoImageID && !ArtworkStore(m_db).imageRecord(*item.userPhotoImageID)) {
        item.userPhotoImageID.reset();
    }
    item.scannedAt = appliedOrExisting(appliedTimeField(fields, "scannedAt"), kept(&CollectionItem::scannedAt));
    // These two are never read from the record. Since an update writes the whole item, they are
    // carried over here; otherwise each pull would empty them.
    item.estimatedValue = kept(&CollectionItem::estimatedValue);
    item.priceRefreshedAt = kept(&CollectionItem::priceRefreshedAt);
    // The first source that has a time wins: the record, the existing copy, the earliest stored
    // addition activity, then the current time. An unreadable time in the record counts as none,
    // so it moves on to the next source.
    if (const auto createdAt = appliedTimeField(fields, "createdAt")) {
        item.createdAt = *createdAt;
    } else if (existing) {
        item.createdAt = existing->createdAt;
    } else {
        item.createdAt = earliestAdditionDate(item.id).value_or(SyncRecordValues::now());
    }
    // Keeps the sender's edit time rather than the time of the pull; the current time stands in
    // only when that text is empty or unreadable.
    item.updatedAt =
        (record.updatedAt.empty() ? std::nullopt : ISO8601::date(record.updatedAt)).value_or(SyncRecordValues::now());
    item.manualEstimatedValue = appliedDecimalField(fields, "manualEstimatedValue");

    return item;
}

std::optional<Timestamp> CollectionSyncApplier::earliestAdditionDate(const CollectionItemID& itemID)
{
    // MIN over no matching rows still returns one row holding NULL, so an absent row and a NULL
    // are folded into the same empty result. MIN compares text, which gives the earliest time as
    // long as the stored ISO 8601 strings share one format and zone.
    const auto earliest =
        m_db.queryOne("SELECT MIN(created_at) FROM collection_activity WHERE collection_item_id = ? AND event_type = "
                      "'cardAdded';",
                      bindValues(itemID), [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    if (!earliest || earliest->empty()) {
        return std::nullopt;
    }
    return ISO8601::date(*earliest);
}

} // namespace tessavane

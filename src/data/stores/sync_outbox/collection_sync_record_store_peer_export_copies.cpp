#include "data/database/statement_values.h"
#include "data/stores/collection/collection_item_sync_source.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/money/decimal_money.h"

#include <chrono>
#include <unordered_map>

namespace tessavane {

namespace {

// The items CollectionStore::collectionItemSyncSources finds (the same inner joins), with only the columns a sync
// record carries: read for every copy at once, they are most of what the whole collection's records cost.
constexpr const char* copyRecordSelect =
    "SELECT ci.id, ci.card_id, ci.card_variant_id, ci.quantity, ci.condition_id, ci.is_graded,"
    " ci.grading_company_id, ci.grade, ci.certification_number, ci.language, ci.language_id,"
    " ci.purchase_price, ci.purchase_currency, ci.location_id, ci.binder, ci.page, ci.slot, ci.notes,"
    " ci.is_favorite, ci.is_for_trade, ci.is_for_sale, ci.trade_notes, ci.asking_price, ci.sale_notes,"
    " ci.user_photo_image_id, ci.scanned_at, ci.updated_at, civ.manual_estimated_value,"
    " c.name, st.name, c.collector_number, cv.provider_variant_key, c.primary_provider, c.provider_card_id,"
    " st.provider_set_id, ci.acquired_at, ci.created_at, ci.purchase_source, ";

// Each copy's sync metadata comes with its row, rather than the whole collection's read into memory first.
constexpr const char* copyRecordJoins =
    "\nFROM collection_items ci"
    "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id"
    "\nJOIN cards c ON c.id = ci.card_id"
    "\nJOIN sets st ON st.id = c.set_id"
    "\nJOIN series s ON s.id = st.series_id"
    "\nLEFT JOIN card_variants cv ON cv.id = ci.card_variant_id"
    "\nLEFT JOIN sync_entity_metadata m ON m.entity_type = 'collectionItem' AND m.entity_id = ci.id";

constexpr int copyMetadataColumn = 38;

// Read by position with mapCollectionItem's fallbacks; the item's other members (valuation but the manual estimate,
// prices fetched, capture) keep their defaults, as no sync record carries them.
CollectionItemSyncSource copyRecordSource(SQLiteStatement& row)
{
    const auto flag = [&](int column) { return row.optionalInt64(column).value_or(0) != 0; };
    const auto id = [&]<typename ID>(int column, std::optional<ID>& into) {
        if (auto value = row.text(column)) {
            into = ID(std::move(*value));
        }
    };
    CollectionItemSyncSource source;
    auto& item = source.item;
    item.id = CollectionItemID(row.text(0).value_or(""));
    item.cardID = CardID(row.text(1).value_or(""));
    id(2, item.cardVariantID);
    item.quantity = row.optionalInt64(3).value_or(1);
    id(4, item.conditionID);
    item.isGraded = flag(5);
    id(6, item.gradingCompanyID);
    item.grade = row.text(7);
    item.certificationNumber = row.text(8);
    item.language = row.text(9);
    id(10, item.languageID);
    item.purchasePrice = storedMoney(row.optionalDouble(11));
    item.purchaseCurrency = row.text(12);
    id(13, item.locationID);
    item.binder = row.text(14);
    item.page = row.optionalInt64(15);
    item.slot = row.optionalInt64(16);
    item.notes = row.text(17);
    item.isFavorite = flag(18);
    item.isForTrade = flag(19);
    item.isForSale = flag(20);
    item.tradeNotes = row.text(21);
    item.askingPrice = storedMoney(row.optionalDouble(22));
    item.saleNotes = row.text(23);
    id(24, item.userPhotoImageID);
    item.scannedAt = row.date(25);
    item.updatedAt = row.date(26).value_or(std::chrono::system_clock::now());
    item.manualEstimatedValue = DecimalMoney::decode(row.text(27));
    source.cardName = row.text(28).value_or("");
    source.setName = row.text(29).value_or("");
    source.collectorNumber = row.text(30);
    source.variantKey = row.text(31);
    source.provider = row.text(32);
    source.providerCardID = row.text(33);
    source.setProviderID = row.text(34);
    item.acquiredAt = row.date(35);
    item.createdAt = row.date(36).value_or(item.updatedAt);
    item.purchaseSource = row.text(37);
    return source;
}

} // namespace

void CollectionSyncRecordStore::appendLocalCollectionSyncRecords(std::vector<PersonalSyncRecord>& records,
                                                                 const std::string& origin)
{
    forEachLocalCollectionSyncRecord(origin,
                                     [&](PersonalSyncRecord&& record) { records.push_back(std::move(record)); });
}

void CollectionSyncRecordStore::forEachLocalCollectionSyncRecord(const std::string& origin,
                                                                 const std::function<void(PersonalSyncRecord&&)>& take)
{
    auto events = m_quantityEvents.quantityEventsByItem();
    // Item ids are unique, so each item's events are moved out rather than copied.
    auto row =
        m_db.prepare(std::string(copyRecordSelect) + SyncRecordValues::joinedMetadataColumns + copyRecordJoins + ";");
    takeCopyRecords(row, events, origin, take);
}

std::vector<PersonalSyncRecord>
CollectionSyncRecordStore::localCollectionSyncRecords(const std::vector<std::string>& ids)
{
    std::vector<PersonalSyncRecord> records;
    if (ids.empty()) {
        return records;
    }
    const auto lock = m_db.exclusiveAccess();
    auto events = m_quantityEvents.quantityEventsByItem(ids);
    auto row = m_db.prepare(std::string(copyRecordSelect) + SyncRecordValues::joinedMetadataColumns + copyRecordJoins +
                            "\nWHERE ci.id IN " + std::string(SQLiteInList::sql) + ";");
    bindAll(row, SQLiteInList(ids));
    takeCopyRecords(row, events, m_outbox.ensureInstallationIdentity(),
                    [&](PersonalSyncRecord&& record) { records.push_back(std::move(record)); });
    return records;
}

void CollectionSyncRecordStore::takeCopyRecords(SQLiteStatement& row,
                                                std::unordered_map<std::string, std::vector<QuantityEvent>>& events,
                                                const std::string& origin,
                                                const std::function<void(PersonalSyncRecord&&)>& take)
{
    while (row.step()) {
        const auto source = copyRecordSource(row);
        const auto& id = source.item.id.rawValue();
        const auto stored = SyncRecordValues::joinedEntityMetadata(row, copyMetadataColumn);
        std::vector<QuantityEvent> itemEvents;
        if (const auto found = events.find(id); found != events.end()) {
            itemEvents = std::move(found->second);
        }
        take(personalRecord(source, stored, std::move(itemEvents), origin));
    }
}

} // namespace tessavane

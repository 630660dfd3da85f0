/*
 * Builds the sync record of a local entity from its table row and its sync metadata.
 * localCollectionRecord asks liveLocalRecord, which picks a reader by entity type; if no row
 * answers but the metadata remembers a deletion, it returns a tombstone, otherwise nothing.
 * localRecordShell fills in what the records share, such as version, origin and times, and the
 * readers add fields, catalog identity and asset. User-created cards and photos are read in bulk
 * with their metadata joined in, and the same queries serve a lookup by a single id.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "models/cloud_sync/card_flag_record_name.h"

#include <algorithm>

namespace tessavane {

namespace {

// Stands in for a missing or unreadable time, so a record dated with it loses a comparison against
// a real later date.
constexpr const char* distantPast = "1970-01-01T00:00:00.000Z";

// Whether `a` is a later time than `b`; an absent `b` is always earlier, an unreadable text is the distant past.
bool localRecordIsLater(const std::string& a, const std::optional<std::string>& b)
{
    if (!b) {
        return true;
    }
    const auto parsed = [](const std::string& text) { return text.empty() ? std::nullopt : ISO8601::date(text); };
    const auto first = parsed(a);
    const auto second = parsed(*b);
    // An unreadable first time cannot be later than anything, not even than another unreadable
    // one.
    if (!first) {
        return false;
    }
    // Equal times are not later: 10:00 against 10:00 gives false, 10:01 against 10:00 gives true,
    // and a readable time beats an unreadable one.
    return !second || *first > *second;
}

// Takes the vector by value so that the match can be moved out instead of copied. An empty vector
// or an unknown id gives nullopt, and of several records with one name the first is returned.
std::optional<PersonalSyncRecord> localRecordNamed(std::vector<PersonalSyncRecord> records, std::string_view id)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const PersonalSyncRecord& record) { return record.recordName == id; });
    return found == records.end() ? std::nullopt : std::optional(std::move(*found));
}

// The presence of a deletion time decides, whether or not its text can be read as a date. Callers
// rely on true also meaning that metadata is set, and dereference it without a further check.
bool localRecordDeletedIn(const std::optional<SyncEntityMetadata>& metadata)
{
    return metadata && metadata->deletedAt;
}

} // namespace

// Dates a record by its table row as long as the metadata offers no readable time. Call it after
// localRecordShell, whose updatedAt it overwrites: a flag without metadata, set on 2024-05-01,
// goes from the 1970 date to 2024-05-01, while one with a readable metadata time keeps that. An
// unreadable row time changes nothing.
void CollectionSyncRecordStore::preferRowTime(PersonalSyncRecord& record,
                                              const std::optional<SyncEntityMetadata>& metadata,
                                              const std::optional<std::string>& rowTime)
{
    const bool synced = metadata && metadata->updatedAt && ISO8601::date(*metadata->updatedAt);
    if (!synced && rowTime && ISO8601::date(*rowTime)) {
        record.updatedAt = *rowTime;
    }
}

// Looks up the installation identity on each call, which suits single lookups; loops over many
// rows fetch it once and use the overload below.
PersonalSyncRecord CollectionSyncRecordStore::localRecordShell(SyncEntityType type, std::string_view id,
                                                               const std::optional<SyncEntityMetadata>& metadata)
{
    return localRecordShell(type, id, metadata, m_outbox.ensureInstallationIdentity());
}

// Fills in the parts that do not depend on the entity's own table. Fields, catalog and asset are
// left for the caller, and a caller with a better time replaces updatedAt afterwards.
PersonalSyncRecord CollectionSyncRecordStore::localRecordShell(SyncEntityType type, std::string_view id,
                                                               const std::optional<SyncEntityMetadata>& metadata,
                                                               const std::string& origin)
{
    PersonalSyncRecord record;
    record.recordType = type;
    record.recordName = std::string(id);
    record.syncVersion = metadata ? metadata->version : 1;
    // The mark comes from the metadata alone, even if the entity's row still exists. Whoever sends
    // such a row out as live has to clear deleted and deletedAt, as enqueueExistingRecordsIfNeeded
    // does.
    record.deleted = localRecordDeletedIn(metadata);
    if (record.deleted) {
        record.deletedAt = metadata->deletedAt;
    }
    record.originDeviceID = origin;
    // A record never synced has no sync time of its own: it goes out dated the distant past, which is what an
    // empty time means to a reader, as a date.
    const auto stored = metadata ? metadata->updatedAt : std::nullopt;
    // A stored text that does not parse is replaced too, so the shell does not pass an unreadable
    // time on.
    record.updatedAt = stored && ISO8601::date(*stored) ? *stored : std::string(distantPast);
    record.fieldModifiedAt = m_outbox.storedFieldModifiedMap(metadata);
    record.payloadVersion = 1;
    return record;
}

std::optional<PersonalSyncRecord> CollectionSyncRecordStore::localCollectionRecord(SyncEntityType type,
                                                                                   std::string_view id)
{
    const auto lock = m_db.exclusiveAccess();
    // The overload below reports the live record through this variable; here the return value is
    // enough and it is dropped.
    std::optional<PersonalSyncRecord> live;
    // A card's flag keeps its books under one name, whichever name it is asked by.
    const auto books =
        type == SyncEntityType::cardFlag
            ? m_outbox.entityMetadataRaw(type, CardFlagRecordName::entityName(CardFlagRecordName::cardIDOfName(id)))
            : m_outbox.entityMetadataRaw(type, id);
    // The record is still built under the name asked for; just the metadata lookup was brought to
    // the flag's one name.
    return localCollectionRecord(type, id, books, live);
}

// Returns the live record or else a tombstone, and sets live to tell the two apart: after the call
// it is empty for a tombstone and for an unknown entity. The deleted mark cannot serve for that,
// since a row that exists may carry it from its metadata.
std::optional<PersonalSyncRecord>
CollectionSyncRecordStore::localCollectionRecord(SyncEntityType type, std::string_view id,
                                                 const std::optional<SyncEntityMetadata>& metadata,
                                                 std::optional<PersonalSyncRecord>& live)
{
    // The row is asked first, so an existing row wins over a deletion remembered in the metadata.
    live = liveLocalRecord(type, id, metadata);
    if (live) {
        return live;
    }
    if (!localRecordDeletedIn(metadata)) {
        return std::nullopt;
    }
    auto tombstone = localRecordShell(type, id, metadata);
    // The deletion itself is the change that travels, so its time replaces the metadata's last
    // update time set by the shell.
    tombstone.updatedAt = *metadata->deletedAt;
    // A tombstone carries no fields, so the change times of single fields have nothing to refer
    // to.
    tombstone.fieldModifiedAt.clear();
    return tombstone;
}

// Returns the record of an entity that is present locally, or nullopt. The metadata passed in
// serves the kinds built here and collection items; photos, user-created cards, variants,
// observations and decks go to readers that are not given it. It takes no lock itself, so callers
// hold the exclusive access.
std::optional<PersonalSyncRecord>
CollectionSyncRecordStore::liveLocalRecord(SyncEntityType type, std::string_view id,
                                           const std::optional<SyncEntityMetadata>& metadata)
{
    const std::string name(id);
    switch (type) {
    // Owned copies take updatedAt from their own row rather than from the metadata, unlike the
    // kinds built on the shell below.
    case SyncEntityType::collectionItem:
        return localSyncRecord(CollectionItemID(name), metadata);
    case SyncEntityType::location: {
        const auto location = LocationStore(m_db).location(LocationID(name));
        if (!location) {
            return std::nullopt;
        }
        auto record = localRecordShell(type, id, metadata);
        record.fields = LocationStore::locationFields(*location);
        return record;
    }
    case SyncEntityType::cardFlag: {
        // A bare card id, as the phone names it, names the same flag.
        const auto cardID = CardFlagRecordName::cardIDOfName(name);
        // The flag exists as long as the card is a favorite. Once it is unset there is no live
        // record, and the caller falls back to the remembered deletion, if there is one.
        if (!CollectionStore(m_db).isCardFavorite(CardID(cardID))) {
            return std::nullopt;
        }
        auto record = localRecordShell(type, id, metadata);
        record.fields = {{"cardID", cardID}, {"isFavorite", "1"}};
        // The query may find no row or a null column, which gives an optional within an optional;
        // value_or flattens both into an absent row time.
        preferRowTime(record, metadata,
                      m_db.queryOne("SELECT updated_at FROM collection_card_flags WHERE card_id = ?;",
                                    bindValues(cardID), [](SQLiteStatement& row) { return row.text(0); })
                          .value_or(std::nullopt));
        return record;
    }
    case SyncEntityType::wishlistItem: {
        // Reads the whole wishlist to find one entry, so looking up many items this way costs a
        // full read for each.
        const auto items = WishlistStore(m_db).wishlistItems();
        const auto item =
            std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.id.rawValue() == name; });
        if (item == items.end()) {
            return std::nullopt;
        }
        auto record = localRecordShell(type, id, metadata);
        record.fields =
            WishlistStore::wishlistFields(item->priority, item->targetPrice, item->targetCurrency, item->notes);
        record.catalog = catalogIdentity(item->cardID, item->cardName, item->setName);
        return record;
    }
    case SyncEntityType::setGoal: {
        const auto goals = CollectionProgressStore(m_db).setGoals();
        const auto goal =
            std::find_if(goals.begin(), goals.end(), [&](const auto& entry) { return entry.id.rawValue() == name; });
        if (goal == goals.end()) {
            return std::nullopt;
        }
        auto record = localRecordShell(type, id, metadata);
        record.fields = CollectionProgressStore::setGoalFields(*goal);
        return record;
    }
    case SyncEntityType::personalImage:
        // The query is narrowed to this id, so the search by name mainly turns an empty result
        // into nullopt.
        return localRecordNamed(personalImageRecords(name), id);
    case SyncEntityType::userCreatedCard:
        return localRecordNamed(userCreatedCardRecords(name), id);
    case SyncEntityType::cardVariant:
        // Variants, like the observations below, are exported in full and then searched, which
        // makes a single lookup as costly as the export.
        return localRecordNamed(OwnedVariantStore(m_db).exportOwnedVariantRecords(), id);
    case SyncEntityType::marketObservation:
        return localRecordNamed(PricingStore(m_db).ownedMarketObservationRecords(std::nullopt), id);
    case SyncEntityType::battleDeck:
        return DeckStore(m_db).battleDeckRecord(BattleDeckID(name));
    // These kinds have no live record here, so localCollectionRecord can answer for them with
    // nothing but a tombstone. They are listed instead of caught by a default, which lets a
    // compiler warn when a new kind is added to the enum.
    case SyncEntityType::masterProfile:
    case SyncEntityType::masterRule:
    case SyncEntityType::activity:
    case SyncEntityType::unidentifiedScan:
    case SyncEntityType::quantityEvent:
        return std::nullopt;
    }
    return std::nullopt;
}

// Reads the cards whose primary provider is user, all of them or just onlyID. A card needs its set
// and series rows to appear, because those are inner joins, while artwork and metadata are
// optional. Cards with a remembered deletion are left out, which lets localCollectionRecord return
// a tombstone for them.
std::vector<PersonalSyncRecord>
CollectionSyncRecordStore::userCreatedCardRecords(const std::optional<std::string>& onlyID)
{
    const auto lock = m_db.exclusiveAccess();
    // Rows are copied out first, so the query has finished before the identity lookup and the
    // shells use the database again.
    struct Card {
        std::string id;
        std::string providerCardID;
        std::string name;
        std::optional<std::string> collectorNumber;
        std::optional<std::string> hp;
        std::optional<std::string> stage;
        std::optional<std::string> supertype;
        std::string setName;
        std::string setProviderID;
        std::string seriesProviderID;
        std::string seriesName;
        std::optional<std::string> rawJSON;
        std::string updatedAt;
        std::optional<std::string> artworkChecksum;
        std::string artworkPath;
        std::optional<SyncEntityMetadata> metadata;
    };
    // The artwork is the card's first large image with a checksum.
    const std::string sql =
        std::string("SELECT c.id, c.provider_card_id, c.name, c.collector_number, c.hp, c.stage, c.supertype,\n"
                    "       st.name, st.provider_set_id, s.provider_series_id, s.name, c.provider_raw_json, "
                    "c.updated_at,\n       a.id, a.checksum_sha256, a.local_relative_path, ") +
        SyncRecordValues::joinedMetadataColumns +
        "\nFROM cards c\nJOIN sets st ON st.id = c.set_id\nJOIN series s ON s.id = st.series_id\n"
        "LEFT JOIN card_images a ON a.id = (SELECT id FROM card_images\n"
        "    WHERE card_id = c.id AND kind = 'cardLarge' AND checksum_sha256 IS NOT NULL LIMIT 1)\n"
        "LEFT JOIN sync_entity_metadata m ON m.entity_type = 'userCreatedCard' AND m.entity_id = c.id\n"
        "WHERE c.primary_provider = ?" +
        (onlyID ? " AND c.id = ?;" : ";");
    // The number of bound values has to follow the optional tail of the SQL; both depend on the
    // same test of onlyID.
    const auto cards =
        m_db.query(sql, onlyID ? bindValues(std::string("user"), *onlyID) : bindValues(std::string("user")),
                   [](SQLiteStatement& row) {
                       // The indexes follow the SELECT order: columns 0 to 15 belong to the card,
                       // its set, series and artwork, and the joined metadata begins at 16. A
                       // column added before the metadata shifts that start. Column 13 is the
                       // image's id, and null there means no artwork was joined.
                       return Card{row.text(0).value_or(""),
                                   row.text(1).value_or(""),
                                   row.text(2).value_or(""),
                                   row.text(3),
                                   row.text(4),
                                   row.text(5),
                                   row.text(6),
                                   row.text(7).value_or(""),
                                   row.text(8).value_or("unlisted"),
                                   row.text(9).value_or("user-created"),
                                   row.text(10).value_or(""),
                                   row.text(11),
                                   row.text(12).value_or(ISO8601::nowString()),
                                   row.isNull(13) ? std::nullopt : std::optional(row.text(14).value_or("")),
                                   row.text(15).value_or(""),
                                   SyncRecordValues::joinedEntityMetadata(row, 16)};
                   });
    std::vector<PersonalSyncRecord> records;
    // The identity is fetched once for the whole list, and not at all when there is no card to
    // send.
    const auto origin = cards.empty() ? std::string() : m_outbox.ensureInstallationIdentity();
    for (const auto& card : cards) {
        // A card without a provider id uses its own: a row with id c7 and a null provider_card_id
        // travels as c7 in the fields and in the catalog identity alike.
        const auto providerCardID = card.providerCardID.empty() ? card.id : card.providerCardID;
        if (localRecordDeletedIn(card.metadata)) {
            continue;
        }
        auto record = localRecordShell(SyncEntityType::userCreatedCard, card.id, card.metadata, origin);
        record.fields = {{"name", card.name},
                         {"providerCardID", providerCardID},
                         {"setName", card.setName},
                         {"setProviderID", card.setProviderID},
                         {"seriesProviderID", card.seriesProviderID},
                         {"seriesName", card.seriesName}};
        SyncRecordValues::putIfPresent(record.fields, "collectorNumber", card.collectorNumber);
        SyncRecordValues::putIfPresent(record.fields, "hp", card.hp);
        SyncRecordValues::putIfPresent(record.fields, "stage", card.stage);
        SyncRecordValues::putIfPresent(record.fields, "supertype", card.supertype);
        SyncRecordValues::putIfPresent(record.fields, "rawJSON", card.rawJSON);
        record.catalog = PortableCatalogIdentity{.cardID = card.id,
                                                 .provider = "user",
                                                 .providerCardID = providerCardID,
                                                 .setName = card.setName,
                                                 .setProviderID = card.setProviderID,
                                                 .collectorNumber = card.collectorNumber,
                                                 .cardName = card.name};
        // Without artwork both checksum and asset stay unset; with it they must name the same
        // checksum.
        if (card.artworkChecksum) {
            record.checksum = *card.artworkChecksum;
            record.asset = PersonalSyncAsset{.checksum = *card.artworkChecksum, .relativePath = card.artworkPath};
        }
        // The card's row time wins over the metadata time here, the reverse of preferRowTime. A
        // null updated_at was already read as the current time.
        if (ISO8601::date(card.updatedAt)) {
            record.updatedAt = card.updatedAt;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<PersonalSyncRecord>
CollectionSyncRecordStore::personalImageRecords(const std::optional<std::string>& onlyID)
{
    const auto lock = m_db.exclusiveAccess();
    std::vector<PersonalSyncRecord> records;
    appendPersonalImageRecords(records, onlyID, m_outbox.ensureInstallationIdentity());
    return records;
}

// Appends without clearing, so photos can be added behind other records. The caller provides the
// origin and holds the exclusive access.
void CollectionSyncRecordStore::appendPersonalImageRecords(std::vector<PersonalSyncRecord>& records,
                                                           const std::optional<std::string>& onlyID,
                                                           const std::string& origin)
{
    forEachPersonalImageRecord(onlyID, origin,
                               [&](PersonalSyncRecord&& record) { records.push_back(std::move(record)); });
}

// Hands the photos over one at a time, so a caller need not hold them all. The statement is still
// open while take runs, so take should not change the rows being read. With evenDeleted, photos
// with a remembered deletion come through as well, marked deleted by the shell.
void CollectionSyncRecordStore::forEachPersonalImageRecord(const std::optional<std::string>& onlyID,
                                                           const std::string& origin,
                                                           const std::function<void(PersonalSyncRecord&&)>& take,
                                                           bool evenDeleted)
{
    // The left join on collection_items supplies the copy that uses the photo; a photo no copy
    // points at is still returned, with a null copy id.
    const std::string sql =
        std::string("SELECT i.id, i.card_id, i.kind, i.provider, i.local_relative_path, i.checksum_sha256, "
                    "i.mime_type,\n       ci.id, i.updated_at, ") +
        SyncRecordValues::joinedMetadataColumns +
        "\nFROM card_images i\n"
        "LEFT JOIN collection_items ci ON ci.user_photo_image_id = i.id\n"
        "LEFT JOIN sync_entity_metadata m ON m.entity_type = 'personalImage' AND m.entity_id = i.id\n"
        "WHERE i.kind = 'collectionPhoto'\n  AND i.checksum_sha256 IS NOT NULL\n  AND "
        "i.local_relative_path IS NOT NULL" +
        (onlyID ? " AND i.id = ?;" : ";");
    auto row = m_db.prepare(sql);
    if (onlyID) {
        // SQLite counts parameters from 1, but result columns from 0.
        row.bind(*onlyID, 1);
    }
    while (row.step()) {
        // Nine photo and copy columns, 0 to 8, come before the joined metadata.
        const auto metadata = SyncRecordValues::joinedEntityMetadata(row, 9);
        if (localRecordDeletedIn(metadata) && !evenDeleted) {
            continue;
        }
        const auto id = row.text(0).value_or("");
        const auto path = row.text(4).value_or("");
        const auto checksum = row.text(5).value_or("");
        const auto updatedAt = row.text(8).value_or("");
        auto record = localRecordShell(SyncEntityType::personalImage, id, metadata, origin);
        record.fields = {{"kind", row.text(2).value_or("collectionPhoto")},
                         {"provider", row.text(3).value_or("local")},
                         {"relativePath", path},
                         {"mimeType", row.text(6).value_or("image/jpeg")}};
        SyncRecordValues::putIfPresent(record.fields, "cardID", row.text(1));
        SyncRecordValues::putIfPresent(record.fields, "itemID", row.text(7));
        record.checksum = checksum;
        record.asset = PersonalSyncAsset{.checksum = checksum, .relativePath = path};
        const auto stored = metadata ? metadata->updatedAt : std::nullopt;
        if (!updatedAt.empty()) {
            // The later of the two times wins. With the row at March 1 and the metadata at March 5
            // the record gets March 5; the other way round, or on a tie, it gets the row's text.
            // If the row has no time, the one from the shell stays.
            const bool metadataLater = stored && !stored->empty() && localRecordIsLater(*stored, updatedAt);
            record.updatedAt = metadataLater ? *stored : updatedAt;
        }
        take(std::move(record));
    }
}

} // namespace tessavane

/*
 * Works out what a purge would remove and what it must leave alone, using reads only. The plan
 * joins the normalised request, record counts, a snapshot of the official catalog, the ids of
 * user-created rows and the entities to delete in the cloud. Execution uses that plan as its work
 * list and takes the snapshot a second time to prove the catalog unchanged. The public methods
 * hold the database lock while they read, so the parts of one result describe the same state.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/personal_data/personal_data_purge_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"

#include <algorithm>

namespace tessavane {

namespace {

// Rows with this provider belong to the user; queries with "!= ?1" take the rest as the official
// catalog.
constexpr char purgePlanUserProvider[] = "user";

// Binds one value, so the statement may use ?1 as often as it likes but no other parameter.
std::int64_t purgePlanCount(SQLiteDatabase& db, std::string_view sql)
{
    return db.scalarInt(sql, bindValues(std::string(purgePlanUserProvider)));
}

// A digest of every official series, set, card and card variant as stored, each column of each row: an edit in place
// that leaves the row's counts and dates alone still changes it.
std::string officialCatalogDigest(SQLiteDatabase& db)
{
    // Each query is ordered by id, so equal rows give an equal digest regardless of how SQLite
    // happens to store or visit them.
    Checksum::SHA256Stream digest;
    for (const std::string_view sql :
         {"SELECT * FROM series WHERE provider != ?1 ORDER BY id;",
          "SELECT * FROM sets WHERE provider != ?1 ORDER BY id;",
          "SELECT * FROM cards WHERE primary_provider != ?1 ORDER BY id;",
          "SELECT v.* FROM cards c JOIN card_variants v ON v.card_id = c.id WHERE c.primary_provider != ?1 "
          "ORDER BY v.id;"}) {
        // The rows are hashed as they are read; only a byte a row is kept.
        static_cast<void>(db.query(sql, bindValues(std::string(purgePlanUserProvider)), [&](SQLiteStatement& row) {
            for (int column = 0; column < row.columnCount(); ++column) {
                // Example: the cells "ab" and "c" are hashed as "2:ab1:c", but "a" and "bc" as
                // "1:a2:bc". Empty text becomes "0:" and NULL "-", so a change from one to the
                // other shows as well.
                const auto value = row.text(column);
                // The length first, so no two rows' cells run together into the same text.
                const auto cell = value ? std::to_string(value->size()) + ":" + *value : std::string("-");
                digest.update(cell);
            }
            digest.update("\n");
            return '\0';
        }));
    }
    return digest.hexDigest();
}

} // namespace

// Counts what is there whatever categories were chosen; the choice is applied later, when
// deletedRecordCount is given the categories.
PersonalDataPurgeCounts PersonalDataPurgeStore::personalDataPurgeCounts()
{
    const auto lock = m_db.exclusiveAccess();
    PersonalDataPurgeCounts counts;
    counts.ownedCards = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    counts.storageLocations =
        m_db.scalarInt("SELECT COUNT(*) FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');");
    // Takes in the user's photos of copies as well as the large and small pictures of cards the
    // user created.
    counts.personalImages = purgePlanCount(m_db, "SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto' OR "
                                                 "(provider = ?1 AND kind IN ('cardLarge', 'cardSmall'));");
    counts.scanRecords = m_db.scalarInt("SELECT COUNT(*) FROM scan_history;");
    counts.conditionRuns = m_db.scalarInt("SELECT COUNT(*) FROM condition_analysis_runs;");
    counts.auditSessions = m_db.scalarInt("SELECT COUNT(*) FROM audit_sessions;");
    counts.wishlistEntries = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items;");
    counts.trackedSets = m_db.scalarInt("SELECT COUNT(*) FROM set_goals;");
    counts.savedDecks = m_db.scalarInt("SELECT COUNT(*) FROM battle_decks;");
    counts.userCreatedCards = purgePlanCount(m_db, "SELECT COUNT(*) FROM cards WHERE primary_provider = ?1;");
    counts.valuationSnapshots = m_db.scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots;");
    counts.activityEvents = m_db.scalarInt("SELECT COUNT(*) FROM collection_activity;");
    return counts;
}

// Called for the plan and again at the end of a purge, and the two results must be equal. So a
// field may hold only what a purge has to leave alone; a count that included user-created rows
// would make each purge of such rows fail.
CatalogPreservationSnapshot PersonalDataPurgeStore::catalogPreservationSnapshot()
{
    const auto lock = m_db.exclusiveAccess();
    CatalogStore catalog(m_db);
    SettingsStore settings(m_db);
    const auto official = catalog.officialCatalogCounts();
    CatalogPreservationSnapshot snapshot;
    snapshot.officialCards = official.cards;
    snapshot.officialSets = official.sets;
    snapshot.officialSeries = official.series;
    // Joined to cards so that search rows of user-created cards, which a purge deletes, stay out
    // of the count.
    snapshot.officialFtsRows = purgePlanCount(m_db, "SELECT COUNT(*) FROM cards_fts f JOIN cards c ON c.id = f.card_id "
                                                    "WHERE c.primary_provider != ?1;");
    // Prices tied to no card count as official. Those of user-created cards are left out, so their
    // removal along with the card does not trip the comparison.
    snapshot.priceSnapshots =
        purgePlanCount(m_db, "SELECT COUNT(*) FROM price_snapshots p WHERE p.card_id IS NULL OR EXISTS "
                             "(SELECT 1 FROM cards c WHERE c.id = p.card_id AND c.primary_provider != ?1);");
    // Obtained from the catalog store, while catalogContentFingerprint below is the value recorded
    // in the settings; the comparison covers both.
    snapshot.catalogFingerprint = catalog.catalogContentFingerprint();
    snapshot.officialRowsDigest = officialCatalogDigest(m_db);
    snapshot.catalogVersion = settings.metadata("catalog_version");
    snapshot.catalogSource = settings.metadata("catalog_source");
    snapshot.catalogContentFingerprint = settings.metadata("catalog_content_fingerprint");
    snapshot.catalogSchemaVersion = settings.metadata("catalog_schema_version");
    // The key is spelled differently from the field; it is the name the value is stored under, so
    // renaming one does not call for renaming the other.
    snapshot.catalogSyncedFromDesktopAt = settings.metadata("catalog_synced_from_mac_at");
    return snapshot;
}

// Assembles the plan under one lock, which the counting and snapshot methods take again inside it.
PersonalDataPurgePlan PersonalDataPurgeStore::personalDataPurgePlan(const PersonalDataPurgeRequest& request)
{
    const auto lock = m_db.exclusiveAccess();
    PersonalDataPurgePlan plan;
    // From here on the normalised categories are used, and execution reads them from the plan too,
    // so the preview and the deletions follow the same choice.
    plan.request = {request.categories.normalised(), request.scope};
    const auto& categories = plan.request.categories;
    plan.preview.cloudSyncEnabled = SettingsStore(m_db).loadSettings().cloudSyncEnabled;
    plan.preview.counts = personalDataPurgeCounts();
    plan.preview.catalog = catalogPreservationSnapshot();
    // A missing entry compares unequal to "1", so a database that was never purged reports false.
    plan.preview.localCollectionSyncIsolated =
        SettingsStore(m_db).metadata("personal_data_purge_isolation") == std::optional<std::string>("1");
    plan.filePlan.removeCollectionPhotos = categories.personalImages;
    plan.filePlan.removeScanImages = categories.scanHistory;
    plan.filePlan.removeConditionImages = categories.personalImages;
    // These ids have to be collected now: once the purge has run, the rows that would name the
    // user's artwork are gone. Execution also takes the cards to release from decks from this
    // list.
    plan.filePlan.userCardIDs = userCreatedIDs("cards", "primary_provider");
    plan.filePlan.userSetIDs = userCreatedIDs("sets", "provider");
    plan.filePlan.userSeriesIDs = userCreatedIDs("series", "provider");
    plan.cloudTombstones = cloudTombstones(categories);
    return plan;
}

// Table and column are spliced into the SQL because names cannot be bound; callers pass literals.
// The provider value itself is bound.
std::vector<std::string> PersonalDataPurgeStore::userCreatedIDs(std::string_view table, std::string_view providerColumn)
{
    return m_db.query("SELECT id FROM " + std::string(table) + " WHERE " + std::string(providerColumn) + " = ?;",
                      bindValues(std::string(purgePlanUserProvider)),
                      [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

// Lists the entities whose deletion may have to reach the cloud, whatever the scope; execution
// uses the list only for the cloud scope and drops kinds that are not uploaded.
std::vector<PersonalDataPurgeCloudTombstone>
PersonalDataPurgeStore::cloudTombstones(const PersonalDataPurgeCategories& categories)
{
    // One kind of entity, the query that yields its ids in the first column, and whether this
    // purge covers it.
    struct Source {
        SyncEntityType type;
        const char* sql;
        bool wanted;
    };
    // The flags mirror the phases of the purge: true where rows are deleted on each run, the
    // category where the phase is optional. If they drifted apart, the cloud would lose entities
    // that are kept here, or keep ones deleted here. Example: with only wishlist chosen, wishlist
    // entries are listed next to the collection, but goals, decks and unidentified scans are not.
    const Source sources[] = {
        {SyncEntityType::collectionItem, "SELECT id FROM collection_items;", true},
        {SyncEntityType::location, "SELECT id FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');",
         true},
        {SyncEntityType::cardFlag, "SELECT card_id FROM collection_card_flags;", true},
        {SyncEntityType::activity, "SELECT id FROM collection_activity;", true},
        {SyncEntityType::personalImage, "SELECT id FROM card_images WHERE kind = 'collectionPhoto';", true},
        {SyncEntityType::unidentifiedScan, "SELECT id FROM scan_history WHERE is_unidentified = 1;",
         categories.scanHistory},
        {SyncEntityType::wishlistItem, "SELECT id FROM wishlist_items;", categories.wishlist},
        {SyncEntityType::setGoal, "SELECT id FROM set_goals;", categories.trackedSets},
        {SyncEntityType::battleDeck, "SELECT id FROM battle_decks;", categories.savedDecks},
    };
    std::vector<PersonalDataPurgeCloudTombstone> tombstones;
    for (const auto& source : sources) {
        if (!source.wanted) {
            continue;
        }
        for (auto& id : m_db.query(source.sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); })) {
            // A NULL id was read as empty text above; it names no entity, so it gets no tombstone.
            if (!id.empty()) {
                tombstones.push_back({source.type, std::move(id)});
            }
        }
    }
    return tombstones;
}

// Has no provider filter: whatever is in the tables at the time of the call is protected,
// user-created rows included. Called after a purge, it therefore covers just the survivors, such
// as a user-created set kept for an official card.
PersonalDataFileProtection PersonalDataPurgeStore::catalogFileProtection()
{
    const auto lock = m_db.exclusiveAccess();
    const auto ids = [&](std::string_view table) {
        std::set<std::string> result;
        for (auto& id : m_db.query("SELECT id FROM " + std::string(table) + ";", {},
                                   [](SQLiteStatement& row) { return row.text(0).value_or(""); })) {
            if (!id.empty()) {
                result.insert(std::move(id));
            }
        }
        return result;
    };
    return {ids("cards"), ids("sets"), ids("series")};
}

} // namespace tessavane

/*
 * Boils the official catalog down to a SHA-256 fingerprint, and builds and stores what a catalog
 * transfer needs to know about it. The fingerprint hashes one line of counts, largest row ids and
 * newest times, not the content itself. The manifest joins that digest with figures read on the
 * spot and with metadata from the settings store, where applying a snapshot puts it. The sync
 * state lives in the same store as JSON and is loaded, edited and saved whole. Exclusive access is
 * taken again by methods called while it is held, so one thread must be able to nest it.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/json/json_coding.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <future>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr std::string_view catalogStoreManifestUserProvider = "user";
// Loading and saving share this key; under another name the stored state would read as missing and
// start from idle.
constexpr std::string_view networkSyncStateKey = "catalog_network_sync_state";

// The rows of `table` (alias t) that belong to a card of the official catalog, or to no card, as `columns`. The card
// side is read along the cards' provider index, and not at all when the table is empty: a "card_id IN (official
// ids)" would build that list of ids anew in each query, which costs more than the lookups themselves.
std::string officialCardRows(std::string_view table, std::string_view columns, std::string_view condition = "1")
{
    // The two halves cannot overlap, as one takes rows with a NULL card_id and the other rows
    // matched to a card, so UNION ALL counts none twice. In SQLite, CROSS JOIN also fixes the
    // order, with cards as the outer loop. The condition is pasted after AND in both halves, so
    // one with a top-level OR needs its own brackets. ?1 must be bound to the user provider.
    return fmt::format("SELECT {1} FROM {0} t WHERE t.card_id IS NULL AND {2} UNION ALL SELECT {1} FROM cards c "
                       "CROSS JOIN {0} t ON t.card_id = c.id WHERE EXISTS (SELECT 1 FROM {0}) AND "
                       "c.primary_provider != ?1 AND {2}",
                       table, columns, condition);
}

struct CountAndMaxima {
    std::int64_t count = 0;
    std::int64_t largestRowID = 0;
    std::string largestText;
};

// One row of COUNT, MAX(rowid) and MAX(text column): the empty text and 0 stand for "none".
CountAndMaxima countAndMaxima(SQLiteDatabase& database, std::string_view sql)
{
    // Columns are read by position, so a query without one of the maxima has to put 0 or '' in its
    // place. Over no rows COUNT gives 0 and MAX gives NULL, which becomes 0 or the empty text.
    const auto row = database.queryOne(
        sql, [](SQLiteStatement& statement) { bindAll(statement, catalogStoreManifestUserProvider); },
        [](SQLiteStatement& result) {
            return CountAndMaxima{result.optionalInt64(0).value_or(0), result.optionalInt64(1).value_or(0),
                                  result.text(2).value_or("")};
        });
    return row.value_or(CountAndMaxima{});
}

std::int64_t userExcludingCount(SQLiteDatabase& database, std::string_view sql)
{
    return database.scalarInt(sql,
                              [](SQLiteStatement& statement) { bindAll(statement, catalogStoreManifestUserProvider); });
}

// The card images of the official catalog: the largest of the fingerprint's reads.
CountAndMaxima officialImages(SQLiteDatabase& database)
{
    const auto lock = database.exclusiveAccess();
    // Scans and collection photos are left out, so taking one does not change the fingerprint. A
    // NULL kind fails the NOT IN test too and is not counted.
    return countAndMaxima(database, fmt::format("SELECT COUNT(*), 0, MAX(updated_at) FROM ({});",
                                                officialCardRows("card_images", "t.updated_at AS updated_at",
                                                                 "t.kind NOT IN ('scanOriginal', 'scanNormalized', "
                                                                 "'scanRecognition', 'collectionPhoto')")));
}

// The fingerprint's text, its card images read last by `readImages`.
template <typename ReadImages> std::string fingerprintText(SQLiteDatabase& database, ReadImages&& readImages)
{
    // The official counts of series, sets and cards come with the maxima of the same rows.
    const auto series = countAndMaxima(database, "SELECT COUNT(*), MAX(rowid), '' FROM series WHERE provider != ?1;");
    // The newest synchronization time is part of the text, so a later sync of a set changes the
    // fingerprint even if the number of sets stays the same.
    const auto sets = countAndMaxima(
        database, "SELECT COUNT(*), MAX(rowid), MAX(last_synchronized_at) FROM sets WHERE provider != ?1;");
    const auto cards = countAndMaxima(
        database, "SELECT COUNT(*), MAX(rowid), MAX(updated_at) FROM cards WHERE primary_provider != ?1;");
    const auto features = userExcludingCount(
        database, fmt::format("SELECT COUNT(*) FROM ({});", officialCardRows("image_features", "1 AS one")));
    const auto prices = countAndMaxima(
        database,
        fmt::format("SELECT COUNT(*), MAX(row_id), MAX(retrieved_at) FROM ({});",
                    officialCardRows("price_snapshots", "t.rowid AS row_id, t.retrieved_at AS retrieved_at")));
    // Counted whole and without a provider filter, hence no value to bind.
    const auto pokemon = database.scalarInt("SELECT COUNT(*) FROM pokemon;");
    // The variants of official cards, counted from the two indexes alone: never each card's long row.
    const auto variants = userExcludingCount(
        database, "SELECT COUNT(*) FROM cards c CROSS JOIN card_variants t ON t.card_id = c.id WHERE "
                  "c.primary_provider != ?1;");
    const auto subsets = userExcludingCount(
        database, "SELECT COUNT(*) FROM subsets ss JOIN sets st ON st.id = ss.set_id WHERE st.provider != ?1;");
    const auto schema = database.schemaVersion();
    // Called after the other reads, because it may block on a read running in another thread;
    // until here the two overlap.
    const CountAndMaxima images = readImages();
    // Labels, order and separators are all hashed: changing any of them changes every fingerprint,
    // and those already stored no longer match. Three series with a largest row id of 7 give
    // "series=3:7", and an empty sets table gives "sets=0:0:".
    return fmt::format("schema={}|series={}:{}|sets={}:{}:{}|cards={}:{}:{}|images={}:{}|features={}|"
                       "prices={}:{}:{}|pokemon={}|variants={}|subsets={}",
                       schema, series.count, series.largestRowID, sets.count, sets.largestRowID, sets.largestText,
                       cards.count, cards.largestRowID, cards.largestText, images.count, images.largestText, features,
                       prices.count, prices.largestRowID, prices.largestText, pokemon, variants, subsets);
}

std::optional<Timestamp> latest(std::initializer_list<std::optional<Timestamp>> instants)
{
    std::optional<Timestamp> result;
    for (const auto& instant : instants) {
        // Missing instants are skipped, and the result is empty only if all are missing.
        if (instant && (!result || *instant > *result)) {
            result = instant;
        }
    }
    return result;
}

std::int64_t fileSize(const std::filesystem::path& path)
{
    // Throws if the file cannot be read, so the manifest fails instead of reporting a size of 0.
    const auto size = std::filesystem::file_size(path);
    return static_cast<std::int64_t>(size);
}

} // namespace

std::string CatalogStore::catalogContentFingerprint()
{
    const auto lock = m_db.exclusiveAccess();
    return Checksum::sha256(fingerprintText(m_db, [this] { return officialImages(m_db); }));
}

// Gives the same digest as the other overload if `beside` is a second connection to the same
// database. It must not be m_db itself: this thread keeps m_db's access until the images arrive,
// and the worker would wait for that access. An exception in the worker's read is rethrown by
// get().
std::string CatalogStore::catalogContentFingerprint(SQLiteDatabase& beside)
{
    const auto lock = m_db.exclusiveAccess();
    // The future's end waits for the images' read, however the rest ends.
    auto images = std::async(std::launch::async, [&beside] { return officialImages(beside); });
    return Checksum::sha256(fingerprintText(m_db, [&images] { return images.get(); }));
}

CatalogManifest CatalogStore::currentCatalogManifest(std::string_view source, ManifestChecksum checksum)
{
    const auto lock = m_db.exclusiveAccess();
    const auto storedVersion = SettingsStore(m_db).metadata("catalog_version");
    const auto snapshotCreatedAt = ISO8601::date(SettingsStore(m_db).metadata("catalog_snapshot_created_at"));
    const auto lastCatalogRun = lastSyncDate(SyncKind::catalog);
    const auto databaseCreatedAt = ISO8601::date(SettingsStore(m_db).metadata("created_at"));

    CatalogManifest manifest;
    // The newest known instant wins: a snapshot of 1 March and a catalog run on 5 March give 5
    // March. The clock is used only when none is stored, and then each call yields a new date.
    manifest.createdAt =
        latest({snapshotCreatedAt, lastCatalogRun, databaseCreatedAt}).value_or(std::chrono::system_clock::now());
    manifest.source = SettingsStore(m_db).metadata("catalog_source").value_or(std::string(source));
    const auto official = officialCatalogCounts();
    manifest.seriesCount = official.series;
    manifest.setCount = official.sets;
    manifest.cardCount = official.cards;
    // Counts every price row, those of user cards included, unlike the price figure in the
    // fingerprint.
    manifest.pricingRecordCount = m_db.scalarInt("SELECT COUNT(*) FROM price_snapshots;");
    // Needs createdAt to be set already, since a missing version is made from it.
    manifest.catalogVersion = storedVersion.value_or(CatalogVersion::make(manifest.createdAt));
    manifest.contentFingerprint = catalogContentFingerprint();
    // Read as the file lies on disk: no checkpoint first.
    manifest.databaseSize = fileSize(m_db.filePath());
    // Reads the whole database file, so it is done only on request. It covers the file's bytes,
    // while contentFingerprint covers the figures above.
    if (checksum == ManifestChecksum::computed) {
        manifest.checksum = Checksum::sha256File(m_db.filePath());
    }
    manifest.schemaVersion = m_db.schemaVersion();
    return manifest;
}

// Writes the version, source and creation time that currentCatalogManifest reads back. The
// fingerprint and schema version are stored as well, but a new manifest works those two out
// afresh.
void CatalogStore::applyCatalogSnapshotMetadata(const CatalogManifest& manifest, bool includingSource)
{
    const auto lock = m_db.exclusiveAccess();
    SettingsStore(m_db).setMetadata("catalog_version", manifest.catalogVersion);
    if (includingSource) {
        // A manifest from "macOS" is stored as "tcgdex"; other sources are kept as they are.
        SettingsStore(m_db).setMetadata("catalog_source",
                                        manifest.source == "macOS" ? std::string("tcgdex") : manifest.source);
    }
    SettingsStore(m_db).setMetadata("catalog_content_fingerprint", manifest.contentFingerprint);
    SettingsStore(m_db).setMetadata("catalog_snapshot_created_at", ISO8601::string(manifest.createdAt));
    SettingsStore(m_db).setMetadata("catalog_schema_version", std::to_string(manifest.schemaVersion));
}

void CatalogStore::markDesktopCatalogSync(Timestamp at)
{
    const auto lock = m_db.exclusiveAccess();
    SettingsStore(m_db).setMetadata("catalog_synced_from_mac_at", ISO8601::string(at));
    // Kept apart from "catalog_source", which this leaves unchanged.
    SettingsStore(m_db).setMetadata("catalog_delivery_source", "macOS");
}

CatalogSyncPersistentState CatalogStore::loadCatalogSyncPersistentState()
{
    const auto stored = SettingsStore(m_db).metadata(networkSyncStateKey);
    if (!stored) {
        return CatalogSyncPersistentState::idle();
    }
    // A damaged state must never block sync: it starts again from idle.
    try {
        return JSONCoding::parse(*stored).get<CatalogSyncPersistentState>();
    } catch (const std::exception& error) {
        m_log.error("Stored catalog sync state could not be read", error);
        return CatalogSyncPersistentState::idle();
    }
}

void CatalogStore::saveCatalogSyncPersistentState(const CatalogSyncPersistentState& state)
{
    const nlohmann::json encoded = state;
    SettingsStore(m_db).setMetadata(networkSyncStateKey, JSONCoding::encodeToString(encoded));
}

void CatalogStore::commitSuccessfulCatalogNetworkSync(const CatalogManifest& manifest, Timestamp syncedAt,
                                                      const std::optional<std::string>& deviceName)
{
    const auto lock = m_db.exclusiveAccess();
    auto state = CatalogSyncPersistentState::idle();
    // Damaged JSON is already turned into idle by the load itself; this catch is for a failing
    // read of the settings, so that a finished sync is still recorded.
    try {
        state = loadCatalogSyncPersistentState();
    } catch (const std::exception& error) {
        m_log.error("Catalog sync state unreadable; committing over idle", error);
    }
    state.currentSyncState = CatalogSyncRuntimeState::completed;
    state.lastSuccessfulDesktopSyncAt = syncedAt;
    // An empty name, version or fingerprint does not overwrite the one from an earlier sync.
    if (deviceName && !deviceName->empty()) {
        state.lastSuccessfulDeviceName = deviceName;
    }
    if (!manifest.catalogVersion.empty()) {
        state.lastSuccessfulCatalogVersion = manifest.catalogVersion;
    }
    if (!manifest.contentFingerprint.empty()) {
        state.lastSuccessfulFingerprint = manifest.contentFingerprint;
    }
    // Must come before the save, or the old failure would stay in the stored state.
    state.forgetLastFailure();
    saveCatalogSyncPersistentState(state);
}

} // namespace tessavane

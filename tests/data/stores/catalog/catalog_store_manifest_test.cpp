/*
 * Runs CatalogStore against a small fixture database to pin how the catalog is fingerprinted,
 * described in a manifest, stamped with snapshot metadata and tracked through network syncs. The
 * fingerprint tests change rows with raw SQL and compare the hash before and after, which
 * separates catalog rows from user rows. The remaining tests put values into the settings metadata
 * or hand them to the store, then read them back through the store or SettingsStore. Order matters
 * inside a test, since later expectations build on rows and metadata written earlier.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// GoogleTest builds a new object of this class for each test, so every test gets its own
// CatalogFixture and no row or metadata value leaks into the next one.
class CatalogManifestTest : public ::testing::Test {
protected:
    // A key that was never written gives nullopt, which lets a test tell "not stored" from a
    // stored value.
    std::optional<std::string> metadata(const char* key) { return SettingsStore(database()).metadata(key); }

    SQLiteDatabase& database() { return fixture.database(); }

    testing::CatalogFixture fixture;
};

TEST_F(CatalogManifestTest, FingerprintIsStableAndIgnoresUserRows)
{
    // Read on one connection, and with its largest read on a second one: both give the same text.
    const auto fingerprint = [this] {
        // A new CatalogStore is built for each read, so equal results cannot come from state kept
        // inside one store object.
        auto single = CatalogStore(database()).catalogContentFingerprint();
        const auto reader = database().openCommittedReader();
        EXPECT_TRUE(reader);
        // EXPECT_TRUE only records a failure and goes on, so this check keeps an empty reader from
        // being dereferenced.
        if (reader) {
            EXPECT_EQ(CatalogStore(database()).catalogContentFingerprint(*reader), single);
        }
        return single;
    };
    const auto original = fingerprint();
    // SHA-256 is 32 bytes, written here as 64 hex characters.
    EXPECT_EQ(original.size(), 64U);
    EXPECT_EQ(fingerprint(), original);

    // Two reasons make a row user-only. The scan and the collection photo hang on a catalog card,
    // so their image kind must exclude them, while the other rows are left out because they belong
    // to a user card.
    const char* userOnlyChanges[] = {
        "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) VALUES "
        "('card.user.binder-9', 'user', 'binder-9', 'set.user.binder-finds', 'Eevee', '2030-01-01', '2030-01-01');",
        "INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES "
        "('scan-1', 'card.tcgdex.base1-4', 'scanOriginal', '2030-01-01', '2030-01-01');",
        "INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES "
        "('photo-1', 'card.tcgdex.base1-4', 'collectionPhoto', '2030-01-01', '2030-01-01');",
        "INSERT INTO card_variants (id, card_id, display_name, created_at) VALUES "
        "('card.user.binder-1.variant.normal', 'card.user.binder-1', 'Standard', '2030-01-01');",
        "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at) VALUES "
        "('price-user', 'card.user.binder-1', 'mkt-tcgplayer', 'USD', 1.5, '2030-01-01');",
        "INSERT INTO image_features (id, card_id, algorithm_version) VALUES "
        "('features-user', 'card.user.binder-1', 'v1');",
    };
    // The rows pile up, and each round still compares with the first fingerprint, so neither one
    // row nor the sum of them may show.
    for (const auto* sql : userOnlyChanges) {
        database().execute(sql);
        EXPECT_EQ(fingerprint(), original) << sql;
    }

    // Some rows carry older dates on purpose. The logo is dated 2029 after an image of 2030, and
    // the price without a card 2020 after one of 2030, so a fingerprint built on the newest date
    // alone would miss them. The UPDATE is the opposite case: it adds no row and shows only
    // through its date.
    const char* catalogChanges[] = {
        "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at) VALUES "
        "('price-1', 'card.tcgdex.base1-4', 'mkt-tcgplayer', 'USD', 250.0, '2030-01-01');",
        "UPDATE cards SET updated_at = '2031-01-01' WHERE id = 'card.tcgdex.base1-58';",
        "INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES "
        "('art-1', 'card.tcgdex.base1-4', 'large', '2030-01-01', '2030-01-01');",
        "INSERT INTO card_variants (id, card_id, display_name, created_at) VALUES "
        "('card.tcgdex.base1-4.variant.stamped', 'card.tcgdex.base1-4', 'Stamped', '2030-01-01');",
        "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) VALUES "
        "('card.tcgdex.base1-99', 'tcgdex', 'base1-99', 'set.tcgdex.base1', 'Water Energy', '2024-01-01', "
        "'2024-01-01');",
        // Rows of no card belong to the catalog too.
        "INSERT INTO card_images (id, card_id, set_id, kind, created_at, updated_at) VALUES "
        "('logo-1', NULL, 'set.tcgdex.base1', 'logo', '2030-01-01', '2029-01-01');",
        "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at) VALUES "
        "('price-none', NULL, 'mkt-tcgplayer', 'USD', 1.0, '2020-01-01');",
        "INSERT INTO image_features (id, card_id, algorithm_version) VALUES ('features-1', 'card.tcgdex.base1-4', "
        "'v1');",
        "INSERT INTO image_features (id, card_id, algorithm_version) VALUES ('features-none', NULL, 'v1');",
    };
    auto previous = fingerprint();
    for (const auto* sql : catalogChanges) {
        database().execute(sql);
        const auto changed = fingerprint();
        EXPECT_NE(changed, previous) << sql;
        // Comparing with the step before, not with the start, proves that each statement changes
        // the fingerprint by itself.
        previous = changed;
    }
}

TEST(CatalogFingerprintEmptyTest, EmptyCatalogHasColonEndedPieces)
{
    // Locals are destroyed in reverse order, so the database object goes before the folder that
    // holds its file.
    testing::TemporaryDirectory folder;
    SQLiteDatabase database(folder / "catalog.sqlite");
    database.open();
    database.ensureSchema("1.0.0");
    // The expected text says pokemon=0, so the table is emptied whatever the schema set-up may
    // have put there.
    database.execute("DELETE FROM pokemon;");
    // The hash covers the exact text, so piece order and separators count. In an empty catalog the
    // sets, cards, images and prices pieces end in a bare colon with nothing behind it. The schema
    // version is read from the database, so a new version does not break the test.
    const auto expectedText = "schema=" + std::to_string(database.schemaVersion()) +
                              "|series=0:0|sets=0:0:|cards=0:0:|images=0:|features=0|prices=0:0:|pokemon=0|"
                              "variants=0|subsets=0";
    EXPECT_EQ(CatalogStore(database).catalogContentFingerprint(), Checksum::sha256(expectedText));
}

TEST_F(CatalogManifestTest, ManifestDescribesTheInstalledCatalog)
{
    // Three dates compete for the manifest: January from created_at, February from the finished
    // sync and March from the snapshot. The snapshot date must win.
    SettingsStore(database()).setMetadata("created_at", "2024-01-01T00:00:00.000Z");
    SettingsStore(database()).setMetadata("catalog_snapshot_created_at", "2024-03-01T00:00:00.000Z");
    database().execute("INSERT INTO sync_history (id, kind, provider, status, started_at, finished_at) VALUES "
                       "('run-1', 'catalog', 'tcgdex', 'completed', '2024-02-01T00:00:00Z', "
                       "'2024-02-01T00:10:00.000Z');");

    const auto manifest = CatalogStore(database()).currentCatalogManifest("tcgdex");
    EXPECT_EQ(manifest.createdAt, *ISO8601::date("2024-03-01T00:00:00.000Z"));
    // No catalog_version is stored yet, so the version is derived from the creation date.
    EXPECT_EQ(manifest.catalogVersion, CatalogVersion::make(manifest.createdAt));
    EXPECT_EQ(manifest.source, "tcgdex");
    // User cards are in the same table but do not count as catalog cards.
    EXPECT_EQ(manifest.cardCount, testing::CatalogFixture::cardCount - testing::CatalogFixture::userCardCount);
    EXPECT_EQ(manifest.setCount, 4);
    EXPECT_EQ(manifest.seriesCount, 2);
    EXPECT_EQ(manifest.contentFingerprint, CatalogStore(database()).catalogContentFingerprint());
    EXPECT_EQ(manifest.schemaVersion, database().schemaVersion());
    EXPECT_GT(manifest.databaseSize, 0);
    EXPECT_EQ(manifest.checksum.size(), 64U);
    // Read for a comparison only, the same manifest without the pass over the file.
    auto unhashed = CatalogStore(database()).currentCatalogManifest("tcgdex", CatalogStore::ManifestChecksum::omitted);
    EXPECT_TRUE(unhashed.checksum.empty());
    // Copying the one field that was left out lets the comparison below cover all the others.
    unhashed.checksum = manifest.checksum;
    EXPECT_EQ(unhashed, manifest);

    // Stored values take precedence: the version is no longer derived from the March date, and the
    // "tcgdex" argument serves only as a fallback for the source.
    SettingsStore(database()).setMetadata("catalog_version", "v2024.01.01.0000");
    SettingsStore(database()).setMetadata("catalog_source", "phone");
    const auto stored = CatalogStore(database()).currentCatalogManifest("tcgdex");
    EXPECT_EQ(stored.catalogVersion, "v2024.01.01.0000");
    EXPECT_EQ(stored.source, "phone");
}

TEST_F(CatalogManifestTest, SnapshotMetadataAndDesktopMark)
{
    CatalogManifest manifest;
    manifest.catalogVersion = "v2025.03.07.0905";
    manifest.createdAt = *ISO8601::date("2025-03-07T09:05:00.000Z");
    manifest.schemaVersion = 8;
    manifest.source = "macOS";
    manifest.contentFingerprint = "abc";

    // With false the source is left alone while the other four values are written. This has to run
    // before the calls with true, because they store a source.
    CatalogStore(database()).applyCatalogSnapshotMetadata(manifest, false);
    EXPECT_EQ(metadata("catalog_source"), std::nullopt);
    EXPECT_EQ(metadata("catalog_version"), "v2025.03.07.0905");
    EXPECT_EQ(metadata("catalog_content_fingerprint"), "abc");
    EXPECT_EQ(metadata("catalog_snapshot_created_at"), "2025-03-07T09:05:00.000Z");
    EXPECT_EQ(metadata("catalog_schema_version"), "8");

    // With true the source is stored too, but "macOS" is recorded as "tcgdex", whereas "download"
    // below is kept as it is.
    CatalogStore(database()).applyCatalogSnapshotMetadata(manifest, true);
    EXPECT_EQ(metadata("catalog_source"), "tcgdex");
    manifest.source = "download";
    CatalogStore(database()).applyCatalogSnapshotMetadata(manifest, true);
    EXPECT_EQ(metadata("catalog_source"), "download");

    CatalogStore(database()).markDesktopCatalogSync(manifest.createdAt);
    EXPECT_EQ(metadata("catalog_synced_from_mac_at"), "2025-03-07T09:05:00.000Z");
    EXPECT_EQ(metadata("catalog_delivery_source"), "macOS");
}

TEST_F(CatalogManifestTest, SyncStateLoadSaveAndCommit)
{
    EXPECT_EQ(CatalogStore(database()).loadCatalogSyncPersistentState(), CatalogSyncPersistentState::idle());
    // Unreadable text must load as idle, just like a value that was never stored, and not raise an
    // error.
    SettingsStore(database()).setMetadata("catalog_network_sync_state", "not json");
    EXPECT_EQ(CatalogStore(database()).loadCatalogSyncPersistentState(), CatalogSyncPersistentState::idle());

    // A failed state with its failure fields filled in gives the commit below something to clear.
    CatalogSyncPersistentState failed;
    failed.lastSuccessfulDeviceName = "Studio";
    failed.lastSyncAttemptAt = *ISO8601::date("2025-01-01T08:00:00.000Z");
    failed.lastSyncFailureAt = *ISO8601::date("2025-01-01T08:01:00.000Z");
    failed.lastSyncFailureCode = CatalogSyncFailureCode::checksumMismatch;
    failed.lastSyncFailureMessage = "The catalog was damaged.";
    failed.currentSyncState = CatalogSyncRuntimeState::failed;
    CatalogStore(database()).saveCatalogSyncPersistentState(failed);
    EXPECT_EQ(CatalogStore(database()).loadCatalogSyncPersistentState(), failed);

    CatalogManifest manifest;
    manifest.catalogVersion = "v2025.01.02.0300";
    const auto syncedAt = *ISO8601::date("2025-01-02T03:00:00.000Z");
    CatalogStore(database()).commitSuccessfulCatalogNetworkSync(manifest, syncedAt, std::string());

    // Starting from the failed state shows what a commit keeps: the device name "Studio" and the
    // time of the last attempt. Only the state, the sync time and the version are set, and the
    // three failure fields are cleared.
    auto expected = failed;
    expected.currentSyncState = CatalogSyncRuntimeState::completed;
    expected.lastSuccessfulDesktopSyncAt = syncedAt;
    expected.lastSuccessfulCatalogVersion = "v2025.01.02.0300";
    expected.lastSyncFailureAt.reset();
    expected.lastSyncFailureCode.reset();
    expected.lastSyncFailureMessage.reset();
    EXPECT_EQ(CatalogStore(database()).loadCatalogSyncPersistentState(), expected);
}

} // namespace
} // namespace tessavane

/*
 * Checks the verdicts of CatalogSnapshotValidator on a sealed snapshot and on altered copies of
 * it, then its storage arithmetic and the sorting of foreign key violations. The fixture seals a
 * real snapshot and takes the live database's table names as the known set. Altered copies get a
 * manifest with their own size and checksum, so they pass the byte checks and are judged by their
 * contents. Thrown errors are turned into optional values, where nullopt means the check passed,
 * so that verdicts can be compared directly.
 */
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/catalog_transfer/catalog_snapshot_validator.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Catches CatalogSyncError alone. Another exception type escapes and fails the test instead of
// being mistaken for a verdict.
std::optional<CatalogSyncError> failureOf(const std::function<void()>& check)
{
    try {
        check();
    } catch (const CatalogSyncError& error) {
        return error;
    }
    return std::nullopt;
}

// A sealed snapshot of the small catalog, and a copy of it to damage for each case.
class CatalogSnapshotValidatorTest : public ::testing::Test {
protected:
    CatalogSnapshotValidatorTest()
    {
        // The timers and the service live only as long as this constructor. The tests need just
        // the manifest and the file, which stays in the fixture's folder.
        ManualTimerSource timers;
        CatalogSnapshotService service(timers, [](std::function<void()> job) { job(); });
        sealed = service.prepareSnapshot(fixture.database(), fixture.folder() / "snapshots", "tcgdex");
        const auto tables = CatalogSnapshotStore(fixture.database()).allTableNames();
        known = {tables.begin(), tables.end()};
    }

    // A copy changed by `change`, and a manifest giving the copy's own size and checksum.
    std::pair<fs::path, CatalogManifest> alteredCopy(const std::function<void(SQLiteDatabase&)>& change)
    {
        // The counter gives each copy a new name, since copy_file reports an error when the target
        // already exists.
        const auto copy = fixture.folder() / ("case-" + std::to_string(++copies) + ".sqlite");
        fs::copy_file(sealed.url, copy);
        {
            SQLiteDatabase database(copy);
            database.open();
            change(database);
            // If the copy is in WAL mode, this moves pending pages into the main file and drops
            // the "-wal" file. The size and checksum taken below then cover the whole change.
            database.execute("PRAGMA journal_mode = DELETE;");
            database.close();
        }
        // The counts and the schema version stay as they were sealed, so a change to the copy's
        // rows shows up as a disagreement with the manifest.
        auto manifest = sealed.manifest;
        manifest.databaseSize = static_cast<std::int64_t>(fs::file_size(copy));
        manifest.checksum = Checksum::sha256File(copy);
        return {copy, manifest};
    }

    std::optional<CatalogSyncError> verify(const fs::path& file, const CatalogManifest& manifest)
    {
        return failureOf(
            [&] { CatalogSnapshotValidator::verifyDatabase(file, manifest, manifest.schemaVersion, known); });
    }

    CatalogFixture fixture;
    CatalogSnapshotService::Snapshot sealed;
    std::set<std::string> known;
    int copies = 0;
};

TEST_F(CatalogSnapshotValidatorTest, RefusesAFileThatIsNotWhatWasAnnounced)
{
    EXPECT_EQ(verify(sealed.url, sealed.manifest), std::nullopt);

    // The file is left alone and the manifest announces one byte more, which makes the file look a
    // byte short.
    auto shorter = sealed.manifest;
    shorter.databaseSize += 1;
    auto upperCase = sealed.manifest;
    std::transform(upperCase.checksum.begin(), upperCase.checksum.end(), upperCase.checksum.begin(), ::toupper);
    // verify passes the manifest's version as the expected one too, so the disagreement is with
    // the version in the file, and that is the version the error carries.
    auto otherSchema = sealed.manifest;
    otherSchema.schemaVersion += 1;

    const auto notADatabase = fixture.folder() / "noise.sqlite";
    std::ofstream(notADatabase) << std::string(4096, 'n');
    // Size and checksum are true for the noise, so the byte checks pass and the refusal has to
    // come from reading it as a database.
    auto noiseManifest = sealed.manifest;
    noiseManifest.databaseSize = 4096;
    noiseManifest.checksum = Checksum::sha256File(notADatabase);
    auto noiseOfAnotherChecksum = noiseManifest;
    noiseOfAnotherChecksum.checksum = sealed.manifest.checksum;

    auto changedByte = fixture.folder() / "changed.sqlite";
    fs::copy_file(sealed.url, changedByte);
    std::fstream(changedByte, std::ios::in | std::ios::out | std::ios::binary).seekp(5000).put('\x7f');

    // Creating the trigger runs nothing, so the row counts still match and only a check of the
    // schema's objects can refuse the copy.
    const auto trigger = alteredCopy([](SQLiteDatabase& database) {
        database.execute("CREATE TRIGGER spy AFTER INSERT ON collection_items BEGIN DELETE FROM cards; END;");
    });
    const auto view = alteredCopy([](SQLiteDatabase& database) { database.execute("CREATE VIEW v AS SELECT 1;"); });
    const auto stranger =
        alteredCopy([](SQLiteDatabase& database) { database.execute("CREATE TABLE \"odd name\" (x);"); });
    // Even with no change made, the copy is opened and closed again. It has to pass, because the
    // manifest describes the bytes it now has.
    const auto rewritten = alteredCopy([](SQLiteDatabase&) {});
    // The row stays in the table, but cards of the provider "user" are not part of the catalog
    // count, so the manifest now announces one card too many.
    const auto fewerCards = alteredCopy([](SQLiteDatabase& database) {
        database.execute("UPDATE cards SET primary_provider = 'user' WHERE id = 'card.tcgdex.base1-4';");
    });
    auto morePrices = sealed.manifest;
    morePrices.pricingRecordCount += 1;

    const struct {
        const char* name;
        fs::path file;
        CatalogManifest manifest;
        std::optional<CatalogSyncError> error;
    } cases[] = {
        {"a byte short", sealed.url, shorter, CatalogSyncError::truncated()},
        {"a changed byte", changedByte, sealed.manifest, CatalogSyncError::checksumMismatch()},
        {"an upper-case digest", sealed.url, upperCase, CatalogSyncError::checksumMismatch()},
        {"another announced schema", sealed.url, otherSchema,
         CatalogSyncError::incompatibleSchema(sealed.manifest.schemaVersion)},
        {"not a database", notADatabase, noiseManifest, CatalogSyncError::corrupt()},
        // Its checks fail too, but the checksum's verdict comes first.
        {"not a database, nor the announced bytes", notADatabase, noiseOfAnotherChecksum,
         CatalogSyncError::checksumMismatch()},
        {"a trigger", trigger.first, trigger.second,
         CatalogSyncError::incompatibleSchema(sealed.manifest.schemaVersion)},
        {"a view", view.first, view.second, CatalogSyncError::incompatibleSchema(sealed.manifest.schemaVersion)},
        {"a table we do not have", stranger.first, stranger.second,
         CatalogSyncError::incompatibleSchema(sealed.manifest.schemaVersion)},
        {"one price row more announced", sealed.url, morePrices, CatalogSyncError::countMismatch()},
        {"a card fewer", fewerCards.first, fewerCards.second, CatalogSyncError::countMismatch()},
        {"the same catalog rewritten", rewritten.first, rewritten.second, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto error = verify(testCase.file, testCase.manifest);
        EXPECT_EQ(error, testCase.error) << (error ? error->what() : "passed");
    }
}

TEST_F(CatalogSnapshotValidatorTest, AChecksumTakenAsTheFileWasWrittenStandsForReadingIt)
{
    const auto& manifest = sealed.manifest;
    // The bytes that arrived, as the hash trailing their writer read them.
    const auto verifyTrailing = [&](const fs::path& written, std::int64_t reported) {
        // The trailing hash reads one file while verifyFile is given another, so the verdict
        // reveals which was used. With the changed file, a hash over all bytes gives a mismatch;
        // one told of a byte less is set aside, and reading the intact sealed file passes.
        Checksum::TrailingFileSHA256 trailing(written);
        trailing.written(reported);
        return failureOf([&] {
            CatalogSnapshotValidator::verifyFile(sealed.url, manifest.databaseSize, manifest.checksum, &trailing);
        });
    };
    auto changedByte = fixture.folder() / "arrived-changed.sqlite";
    fs::copy_file(sealed.url, changedByte);
    std::fstream(changedByte, std::ios::in | std::ios::out | std::ios::binary).seekp(5000).put('\x7f');

    EXPECT_EQ(verifyTrailing(sealed.url, manifest.databaseSize), std::nullopt);
    // The file checked is the announced one, yet the bytes that arrived were not.
    EXPECT_EQ(verifyTrailing(changedByte, manifest.databaseSize), CatalogSyncError::checksumMismatch());
    // A hash that did not cover every byte stands for nothing: the file is read instead.
    EXPECT_EQ(verifyTrailing(changedByte, manifest.databaseSize - 1), std::nullopt);
}

TEST_F(CatalogSnapshotValidatorTest, ACountMismatchIsLoggedWithBothSides)
{
    auto manifest = sealed.manifest;
    manifest.cardCount += 1;
    CapturedLog log;
    EXPECT_EQ(verify(sealed.url, manifest), CatalogSyncError::countMismatch());
    // The whole message is compared, so its wording and field order matter. Only the card counts
    // differ: the manifest says one more than the snapshot holds.
    const auto expected =
        "[catalog.sync.manifest] Catalog manifest mismatch: manifest series=" + std::to_string(manifest.seriesCount) +
        " snapshot series=" + std::to_string(manifest.seriesCount) +
        " manifest sets=" + std::to_string(manifest.setCount) + " snapshot sets=" + std::to_string(manifest.setCount) +
        " manifest cards=" + std::to_string(manifest.cardCount) +
        " snapshot cards=" + std::to_string(manifest.cardCount - 1);
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end());
}

TEST(CatalogSnapshotStorageTest, NeedsRoomForTwoCopiesTheCatalogAndAMargin)
{
    // Twice the incoming size plus the current catalog plus the margin: 200,000,000 + 200,000,000
    // + 33,554,432 = 433,554,432, the margin being 32 MiB.
    EXPECT_EQ(CatalogSnapshotValidator::storageRequirement(100'000'000, 200'000'000), 433'554'432);
    TemporaryDirectory folder;
    const auto freeBytes = [](std::int64_t bytes) {
        return [bytes](const fs::path&) { return std::optional<std::int64_t>(bytes); };
    };
    const auto check = [&](std::int64_t byteCount, std::int64_t current,
                           const CatalogSnapshotValidator::AvailableBytes& free) {
        return failureOf([&] { CatalogSnapshotValidator::hasEnoughStorage(byteCount, folder.path(), current, free); });
    };
    // The free space must exceed the requirement: exactly 433,554,432 bytes is refused and one
    // byte more is accepted.
    EXPECT_EQ(check(100'000'000, 200'000'000, freeBytes(433'554'432)), CatalogSyncError::insufficientStorage());
    EXPECT_EQ(check(100'000'000, 200'000'000, freeBytes(433'554'433)), std::nullopt);
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    // Doubling largest / 2 still fits in 64 bits, but adding the margin does not. Such a sum must
    // count as too large rather than wrap to a negative number that any disk could satisfy. The
    // next case overflows through the current catalog's size instead.
    EXPECT_EQ(check(largest / 2, 0, freeBytes(largest)), CatalogSyncError::insufficientStorage());
    EXPECT_EQ(check(0, largest, freeBytes(largest)), CatalogSyncError::insufficientStorage());
    EXPECT_EQ(check(-1, 0, freeBytes(largest)), CatalogSyncError::insufficientStorage());
    // When the free space cannot be determined, the check lets the transfer go on.
    EXPECT_EQ(check(1, 0, [](const fs::path&) { return std::optional<std::int64_t>(); }), std::nullopt);

    fs::path measured;
    // The target file does not exist yet, so the space is measured at its parent folder.
    CatalogSnapshotValidator::hasEnoughStorage(1, folder / "not-yet.sqlite", 0, [&](const fs::path& location) {
        measured = location;
        return std::optional<std::int64_t>(std::int64_t{1} << 40);
    });
    EXPECT_EQ(measured, folder.path());
}

TEST(CatalogForeignKeyPolicyTest, SplitsCatalogFromPersonalViolations)
{
    const CatalogForeignKeyViolation card{"cards", 4, "sets", 0};
    const CatalogForeignKeyViolation copy{"collection_items", 9, "cards", 1};
    EXPECT_EQ(CatalogForeignKeyPolicy::classify({}), CatalogForeignKeyReport{});
    // The table holding the violating row decides the list, not the table it refers to: the
    // collection_items row points at cards and still counts as personal. It is passed first to
    // show that input order does not matter.
    EXPECT_EQ(CatalogForeignKeyPolicy::classify({copy, card}), (CatalogForeignKeyReport{{card}, {copy}}));
}

} // namespace
} // namespace tessavane::testing

/*
 * Exercises CatalogSnapshotService on a small fixture catalog: what a seal contains, when its file
 * is reused, how concurrent calls share it, and what is left after a failure or suppression. The
 * service gets an executor that runs jobs inline and timers that tests advance by hand, so
 * background work happens at a known point. A step probe records the step names the service
 * reports, and counting "copy" tells how many seals really ran. Through onStep a test can block,
 * throw or switch sharing off at a chosen step.
 */
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/catalog_transfer/catalog_snapshot_validator.h"
#include "support/captured_log.h"
#include "support/caught_failure.h"
#include "support/manual_timer_source.h"
#include "support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// The table text goes straight into the SQL, so a caller may append a condition: "cards WHERE
// primary_provider = 'user'" counts just those rows.
std::int64_t rowsOf(SQLiteDatabase& database, const std::string& table)
{
    return database.scalarInt("SELECT COUNT(*) FROM " + table + ";");
}

std::vector<std::string> snapshotLines(const CapturedLog& log)
{
    std::vector<std::string> lines;
    for (const auto& message : log.messages()) {
        if (message.starts_with("[catalog.sync.snapshot] version=")) {
            lines.push_back(message);
        }
    }
    return lines;
}

class CatalogSnapshotServiceTest : public ::testing::Test {
protected:
    CatalogSnapshotServiceTest()
    {
        SyncOutboxStore(fixture.database()).ensureInstallationIdentity();
        // A call that joins a seal reports its step on its own thread.
        service.setStepProbe([this](std::string_view step) {
            {
                std::lock_guard lock(stepsMutex);
                steps.emplace_back(step);
            }
            // Runs after the lock is released, because a hook may wait for a step on another
            // thread. In the joined-failure test the sealing thread blocks in "copy" until the
            // second thread reports "join"; with stepsMutex still held, that report could not be
            // recorded.
            if (onStep) {
                onStep(step);
            }
        });
    }

    SQLiteDatabase& main() { return fixture.database(); }
    fs::path directory() const { return fixture.folder() / "CatalogSnapshots"; }
    CatalogSnapshotService::Snapshot prepare(const CatalogSnapshotService::StageCallback& onStage = {})
    {
        return service.prepareSnapshot(main(), directory(), "tcgdex", onStage);
    }
    std::size_t count(std::string_view step)
    {
        std::lock_guard lock(stepsMutex);
        return std::count(steps.begin(), steps.end(), step);
    }

    CatalogFixture fixture;
    ManualTimerSource timers;
    CatalogSnapshotService service{timers, [](std::function<void()> job) { job(); }};
    std::mutex stepsMutex;
    std::vector<std::string> steps;
    // Has no lock of its own, so assign it before starting a thread that seals. What it throws
    // passes through the probe into the service, which is how tests inject a failing step.
    std::function<void(std::string_view)> onStep;
};

TEST_F(CatalogSnapshotServiceTest, SealsACatalogWithoutPersonalDataDescribedByItsManifest)
{
    const auto ownedRows = rowsOf(main(), "collection_items");
    // Zero collection rows in the sealed file prove removal only if the live database had some to
    // begin with.
    ASSERT_GT(ownedRows, 0);
    std::vector<std::string> stages;
    const auto snapshot = prepare([&](std::string_view stage) { stages.emplace_back(stage); });

    EXPECT_EQ(stages, (std::vector<std::string>{"preparing", "preparing-pricing"}));
    EXPECT_EQ(snapshot.url, directory() / "catalog-sync.sqlite");
    EXPECT_FALSE(fs::exists(directory() / "catalog-sync.building.sqlite"));
    EXPECT_EQ(snapshot.manifest.databaseSize, static_cast<std::int64_t>(fs::file_size(snapshot.url)));
    EXPECT_EQ(snapshot.manifest.checksum, Checksum::sha256File(snapshot.url));
    EXPECT_EQ(snapshot.manifest.cardCount, CatalogFixture::cardCount - CatalogFixture::userCardCount);
    EXPECT_EQ(snapshot.manifest.source, "tcgdex");
    EXPECT_EQ(service.readiness(), CatalogSnapshotReadiness::ready);

    SQLiteDatabase sealed(snapshot.url);
    // Read-only, so that looking inside cannot change the bytes that verifyDatabase checks against
    // the manifest further down.
    sealed.openReadOnly();
    EXPECT_EQ(rowsOf(sealed, "collection_items"), 0);
    EXPECT_EQ(rowsOf(sealed, "wishlist_items"), 0);
    EXPECT_EQ(rowsOf(sealed, "cards WHERE primary_provider = 'user'"), 0);
    EXPECT_GT(rowsOf(sealed, "cards"), 0);
    SettingsStore metadata(sealed);
    EXPECT_EQ(metadata.metadata("device_id"), std::nullopt);
    EXPECT_EQ(metadata.metadata("device_id_owned"), std::nullopt);
    EXPECT_EQ(metadata.metadata("catalog_version"), snapshot.manifest.catalogVersion);
    EXPECT_EQ(metadata.metadata("catalog_content_fingerprint"), snapshot.manifest.contentFingerprint);
    EXPECT_EQ(metadata.metadata("catalog_source"), "tcgdex");
    EXPECT_EQ(metadata.metadata("catalog_schema_version"), std::to_string(snapshot.manifest.schemaVersion));
    sealed.close();
    // The live database keeps its own.
    EXPECT_EQ(rowsOf(main(), "collection_items"), ownedRows);
    EXPECT_EQ(SettingsStore(main()).metadata("catalog_version"), snapshot.manifest.catalogVersion);

    // The sealed file passes the checks a receiver makes.
    const auto known = CatalogSnapshotStore(main()).allTableNames();
    EXPECT_NO_THROW(CatalogSnapshotValidator::verifyDatabase(
        snapshot.url, snapshot.manifest, snapshot.manifest.schemaVersion, {known.begin(), known.end()}));
}

TEST_F(CatalogSnapshotServiceTest, AnUnchangedCatalogReusesItsIntactFile)
{
    const auto first = prepare();
    CapturedLog log;
    const auto second = prepare();
    EXPECT_EQ(second.manifest, first.manifest);
    EXPECT_EQ(count("copy"), 1u);
    ASSERT_EQ(snapshotLines(log).size(), 1u);
    EXPECT_NE(snapshotLines(log)[0].find(" reused=true "), std::string::npos);

    // A file changed on disk is sealed again.
    std::fstream(first.url, std::ios::in | std::ios::out | std::ios::binary).seekp(100).put('x');
    // Overwriting one byte keeps the file's length, so a size comparison alone would miss it. The
    // copy count going from 1 to 2 shows that the content was checked.
    const auto third = prepare();
    EXPECT_EQ(count("copy"), 2u);
    EXPECT_EQ(third.manifest.checksum, Checksum::sha256File(third.url));
}

TEST_F(CatalogSnapshotServiceTest, ALaterRunHandsOutTheFileAnEarlierRunSealedWhileItMatches)
{
    const auto first = prepare();
    const auto sealedAt = fs::last_write_time(first.url);
    // Plays a restart: a new service with nothing in memory works on the same folder and database.
    // It has no step probe, so the log line rather than the "copy" count tells whether the file
    // was reused.
    const auto relaunch = [this] {
        CapturedLog log;
        CatalogSnapshotService later(timers, [](std::function<void()> job) { job(); });
        const auto snapshot = later.prepareSnapshot(main(), directory(), "tcgdex");
        EXPECT_EQ(later.cachedSnapshot()->manifest, snapshot.manifest);
        const auto lines = snapshotLines(log);
        return std::pair(snapshot, lines.size() == 1 && lines[0].find(" reused=true ") != std::string::npos);
    };
    const auto [again, reused] = relaunch();
    EXPECT_TRUE(reused);
    // As the peer receives it (times to the millisecond).
    EXPECT_EQ(nlohmann::json(again.manifest), nlohmann::json(first.manifest));
    EXPECT_EQ(fs::last_write_time(first.url), sealedAt);

    // A damaged file, or a catalog that moved on, is sealed anew.
    std::fstream(first.url, std::ios::in | std::ios::out | std::ios::binary).seekp(100).put('x');
    const auto [resealed, reusedDamaged] = relaunch();
    EXPECT_FALSE(reusedDamaged);
    EXPECT_EQ(resealed.manifest.checksum, Checksum::sha256File(resealed.url));
    // The previous relaunch left an intact file, so only the catalog's own change can prevent
    // reuse here. Moving one card's updated_at is enough to give a different content fingerprint.
    main().execute(
        "UPDATE cards SET updated_at = '2099-01-01T00:00:00Z' WHERE rowid = (SELECT MIN(rowid) FROM cards);");
    const auto [changed, reusedChanged] = relaunch();
    EXPECT_FALSE(reusedChanged);
    EXPECT_NE(changed.manifest.contentFingerprint, first.manifest.contentFingerprint);
}

TEST_F(CatalogSnapshotServiceTest, ACallDuringASealSharesItsResult)
{
    std::atomic_bool released = false;
    std::atomic_bool copying = false;
    onStep = [&](std::string_view step) {
        if (step == "copy" && !copying.exchange(true)) {
            waitUntil([&] { return released.load(); });
        }
    };
    CatalogSnapshotService::Snapshot firstResult;
    std::thread first([&] { firstResult = prepare(); });
    ASSERT_TRUE(waitUntil([&] { return copying.load(); }));
    CatalogSnapshotService::Snapshot joined;
    std::thread second([&] { joined = prepare(); });
    released = true;
    first.join();
    second.join();
    EXPECT_EQ(joined.manifest, firstResult.manifest);
    // Holds whether the second call arrives during the seal or just after it: it either joins the
    // running seal or reuses the finished file, and neither makes another copy.
    EXPECT_EQ(count("copy"), 1u);
}

TEST_F(CatalogSnapshotServiceTest, AFailedSealReachesEachJoinedCallerAsAnErrorOfItsOwn)
{
    std::atomic_bool joined = false;
    std::atomic_bool copying = false;
    onStep = [&](std::string_view step) {
        if (step == "join") {
            joined = true;
        } else if (step == "copy") {
            copying = true;
            // Holds the seal in "copy" until the second call has joined, so the error thrown at
            // "strip" is certain to have two callers waiting for it.
            waitUntil([&] { return joined.load(); });
        } else if (step == "strip") {
            throw std::runtime_error("injected");
        }
    };
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caughtBy = [&] { return testing::caughtFailure([&] { prepare(); }); };
    std::exception_ptr sealing;
    std::thread first([&] { sealing = caughtBy(); });
    ASSERT_TRUE(waitUntil([&] { return copying.load(); }));
    std::exception_ptr joining;
    std::thread second([&] { joining = caughtBy(); });
    first.join();
    second.join();

    const auto last = service.lastFailure();
    // Exception pointers compare by the object they refer to, not by its value. The two callers
    // and lastFailure must therefore hold three separate objects, though the loop below finds the
    // same error in each.
    EXPECT_NE(sealing, joining);
    EXPECT_NE(last, sealing);
    EXPECT_NE(last, joining);
    for (const auto& failure : {sealing, joining, last}) {
        try {
            // Must come before the rethrow, since rethrowing a null exception pointer is undefined
            // behaviour.
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error, CatalogSyncError::snapshotPreparationFailed());
        }
    }
    EXPECT_EQ(count("copy"), 1u);
}

TEST_F(CatalogSnapshotServiceTest, CatalogChangesFoldIntoOneBackgroundSeal)
{
    int ready = 0;
    for (int change = 0; change < 5; ++change) {
        // Each call replaces the one before and restarts a two-second wait. The calls come at 0,
        // 1, 2, 3 and 4 seconds and the loop ends at 5, so the seal is due at 6: nothing has been
        // copied at 5.999, and one copy and one callback follow a millisecond later.
        service.scheduleBackgroundPrepare(main(), directory(), [&] { ++ready; });
        timers.advance(std::chrono::seconds(1));
    }
    // The last call came a second ago: its seal falls due a second from now, and only then.
    timers.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(count("copy"), 0u);
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(count("copy"), 1u);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service.cachedSnapshot().has_value());
}

TEST_F(CatalogSnapshotServiceTest, SwitchingSharingOffRemovesTheSnapshot)
{
    const auto snapshot = prepare();
    // The building file and the "-wal" file are put there by hand, as leftovers of an interrupted
    // seal would be, to show that removal covers more than the finished snapshot.
    fs::copy_file(snapshot.url, directory() / "catalog-sync.building.sqlite");
    std::ofstream(snapshot.url.string() + "-wal") << "w";
    service.suppressAndDeleteSnapshot(directory());
    EXPECT_FALSE(fs::exists(snapshot.url));
    EXPECT_FALSE(fs::exists(snapshot.url.string() + "-wal"));
    EXPECT_FALSE(fs::exists(directory() / "catalog-sync.building.sqlite"));
    EXPECT_EQ(service.readiness(), CatalogSnapshotReadiness::outOfDate);
    EXPECT_FALSE(service.cachedSnapshot().has_value());
}

TEST_F(CatalogSnapshotServiceTest, ASealThatFailsLeavesNoFileBehind)
{
    for (const auto* failing : {"strip", "integrity", "install", "main-metadata"}) {
        SCOPED_TRACE(failing);
        // The "integrity" round switches sharing off. Without allowing snapshots again, the rounds
        // after it would not get as far as the step they are meant to fail at.
        service.allowSnapshots();
        onStep = [&](std::string_view step) {
            if (step == failing) {
                // Nothing is thrown in this round: the service itself has to notice that sharing
                // went off during the seal and give up with the same error as the others.
                if (std::string_view(failing) == "integrity") {
                    // Sharing goes off while the copy is checked.
                    service.suppressAndDeleteSnapshot(directory());
                } else {
                    throw std::runtime_error("injected");
                }
            }
        };
        try {
            prepare();
            FAIL() << "sealed";
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error, CatalogSyncError::snapshotPreparationFailed());
        }
        EXPECT_FALSE(fs::exists(directory() / "catalog-sync.building.sqlite"));
        EXPECT_FALSE(fs::exists(directory() / "catalog-sync.building.sqlite-wal"));
        // Expected in the "integrity" round too, although suppression with no seal running leaves
        // outOfDate, as the test above shows.
        EXPECT_EQ(service.readiness(), CatalogSnapshotReadiness::failed);
        EXPECT_TRUE(service.lastFailure() != nullptr);
    }
}

} // namespace
} // namespace tessavane::testing

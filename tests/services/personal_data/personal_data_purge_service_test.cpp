/*
 * Runs the purge of personal data against a fixture catalog, real files and a CouchDB-style test
 * server, and checks what goes, what stays and what the result reports. The local tests build the
 * service without a sync coordinator and follow its rows, files, notifications and log lines. A
 * purge returns a result that lists the files it could not remove, and the retry takes that result
 * and returns an updated one. The cloud tests first sync a device where the outcome depends on it,
 * then purge through the same coordinator and provider.
 */
#include "data/support/catalog_fixture.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/cloud_sync/cloud_sync_device.h"
#include "services/images/image_cache_manager.h"
#include "services/personal_data/personal_data_purge_service.h"
#include "services/portability/collection_backup_service.h"
#include "support/captured_log.h"
#include "support/other_platform_words.h"
#include "support/test_environment.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace Keys = testing::CatalogFixtureKeys;

// A cloud side that only answers who is signed in.
class AccountOnlyProvider final : public PersonalSyncProvider {
public:
    explicit AccountOnlyProvider(CloudAccountState state)
        : m_state(state)
    {
    }
    CloudAccountState accountState(const CancellationToken&) override { return m_state; }
    // Gives no account ID even when a state is set, so the state is the one answer about the
    // account that a test controls here.
    std::optional<std::string> currentAccountID(const CancellationToken&) override { return std::nullopt; }
    void ensureZone(const CancellationToken&) override { unexpected(); }
    PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>&, const CancellationToken&) override
    {
        unexpected();
    }
    PersonalSyncFetch fetchChanges(const std::optional<std::vector<std::uint8_t>>&, const CancellationToken&) override
    {
        unexpected();
    }
    PersonalSyncCollectionSnapshot fetchCollectionSnapshot(const CancellationToken&) override { unexpected(); }
    PersonalSyncRecordLookup fetchRecords(const std::vector<std::string>&, const CancellationToken&) override
    {
        unexpected();
    }
    std::optional<std::vector<std::uint8_t>> fetchAsset(const std::string&, const CancellationToken&) override
    {
        unexpected();
    }
    void deleteAllPersonalData(const CancellationToken&) override { unexpected(); }

private:
    // Being noreturn lets the overrides that have a result type call this without a return
    // statement. It throws a logic_error, which the tests' AppError handlers do not catch, so an
    // unplanned cloud call fails the test.
    [[noreturn]] static void unexpected() { throw std::logic_error("the purge only asks for the account"); }
    CloudAccountState m_state;
};

// A file nobody can remove, root included, until it is let go.
class UnremovableFile {
public:
    // The file has to exist already, because the flag is set through a descriptor opened on it.
    // Callers must ask locked() afterwards: setting the immutable flag needs a file system that
    // supports it and the privilege to do so.
    explicit UnremovableFile(fs::path path)
        : m_path(std::move(path))
    {
        m_locked = setFlags(FS_IMMUTABLE_FL);
    }
    // Lets go of the file at the end of the test body, before the fixture that owns the folder is
    // destroyed. An immutable file would otherwise keep that folder from being deleted.
    ~UnremovableFile() { release(); }
    bool locked() const { return m_locked; }
    void release()
    {
        // Makes a second release harmless, so a test can let go early and the destructor then does
        // nothing.
        if (m_locked) {
            setFlags(0);
            m_locked = false;
        }
    }

private:
    bool setFlags(int flags)
    {
        // Read-only is enough for the ioctl, and an immutable file could not be opened for writing
        // when the flag has to be cleared again.
        const int descriptor = ::open(m_path.c_str(), O_RDONLY);
        if (descriptor < 0) {
            return false;
        }
        // The call sets the whole set of flags at once, so passing 0 clears the immutable flag.
        const bool done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(descriptor);
        return done;
    }
    fs::path m_path;
    bool m_locked = false;
};

// Shared ground for the purges without a sync coordinator. Posts of three notification names are
// collected in the order they arrive, so a test can compare the whole list and notice an unwanted
// one as well as a missing one.
class PersonalDataPurgeServiceTest : public ::testing::Test {
protected:
    PersonalDataPurgeServiceTest()
    {
        for (const auto* event :
             {NotificationName::personalDataDidPurge.data(), NotificationName::desktopRefresh.data(),
              NotificationName::collectionDidChange.data()}) {
            notifications.addObserver(event, [this](const Notification& posted) { posts.push_back(posted.name); });
        }
    }

    PersonalDataPurgeService service(PersonalSyncProvider* provider = nullptr)
    {
        // Each call builds a new service over the same database, cache and notification centre. A
        // retry therefore gets what it knows of the earlier purge from the result passed in, not
        // from an object kept alive in between. The null pointer is the missing sync coordinator.
        return PersonalDataPurgeService({fixture.database(), *cache, nullptr, provider, notifications});
    }
    void make(const std::string& relativePath)
    {
        // The parent folders come first, because a test may name a file several levels deep, such
        // as Images/Collection/photo.jpg.
        fs::create_directories((fixture.folder() / relativePath).parent_path());
        testing::writeFile(fixture.folder() / relativePath, "x");
    }
    bool exists(const std::string& relativePath) const { return fs::exists(fixture.folder() / relativePath); }
    std::int64_t copies() { return fixture.database().scalarInt("SELECT COUNT(*) FROM collection_items;"); }

    testing::CatalogFixture fixture;
    // Declared after the fixture because its root is the fixture's folder, and members are
    // initialised in the order of their declaration.
    std::shared_ptr<ImageCacheManager> cache =
        ImageCacheManager::create({.rootURL = fixture.folder(),
                                   .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms)});
    NotificationCenter notifications;
    std::vector<std::string> posts;
};

// Four ways of having no usable account, among them no provider at all. Each must fail as
// syncFailed with its own text and leave the rows alone.
TEST_F(PersonalDataPurgeServiceTest, TheCloudScopeNeedsAUsableAccountAndChangesNothingWithoutOne)
{
    const struct {
        std::optional<CloudAccountState> state;
        const char* key;
    } cases[] = {
        {std::nullopt, "personal_data.icloud_unavailable"},
        {CloudAccountState::noAccount, "personal_data.icloud_sign_in_required"},
        {CloudAccountState::temporarilyUnavailable, "personal_data.icloud_unavailable"},
        {CloudAccountState::accountChanged, "personal_data.icloud_unavailable"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        // Stays empty for the case without a state, and the service is then given a null provider.
        std::optional<AccountOnlyProvider> provider;
        if (testCase.state) {
            provider.emplace(*testCase.state);
        }
        testing::CapturedLog log;
        try {
            service(provider ? &*provider : nullptr).execute({{}, PersonalDataPurgeScope::cloudAndThisDevice});
            // Reached when execute returns normally. Without it a purge that went through would
            // pass the check unnoticed, as the expectations on the error sit in the handler.
            ADD_FAILURE() << "the purge went through";
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::syncFailed);
            EXPECT_EQ(error.detail(), L10n::text(testCase.key));
        }
        // The refusal comes before the line that announces a started purge, so the log holds
        // nothing.
        EXPECT_TRUE(log.messages().empty());
        EXPECT_EQ(copies(), 3);
    }
    // Checked after the loop, as the list gathers the posts of all four cases.
    EXPECT_TRUE(posts.empty());
}

TEST_F(PersonalDataPurgeServiceTest, ThisDeviceWithoutACoordinatorSwitchesCloudSyncOffAndTellsTheApplication)
{
    testing::CapturedLog log;
    // All eight options are switched off, yet the copies still go: removing the collection does
    // not depend on them. The later tests pass empty braces and so use the default options.
    const auto result = service().execute(
        {{false, false, false, false, false, false, false, false}, PersonalDataPurgeScope::thisDevice});
    EXPECT_EQ(copies(), 0);
    EXPECT_TRUE(result.databasePurgeSucceeded);
    EXPECT_TRUE(result.cloudSyncDisabled);
    // Without a coordinator there is nothing to queue a deletion in and no pass to run, so none of
    // the three cloud outcomes may be claimed.
    EXPECT_FALSE(result.cloudDeletionQueued || result.cloudSyncSucceeded || result.cloudSyncPending);
    EXPECT_EQ(result.cloudDeletesEnqueued, 0);
    // Three copies and the user's own card; the wishlist entry stays.
    EXPECT_EQ(result.deletedDatabaseRecordCount, 4);
    EXPECT_EQ(fixture.database().scalarInt("SELECT COUNT(*) FROM wishlist_items;"), 1);
    EXPECT_TRUE(result.catalogPreserved);
    EXPECT_TRUE(result.localSyncIsolationEnabled);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(result.userFacingBody(), L10n::text("personal_data.success_body"));
    // Compares the complete list, which fixes the order of the two posts and also shows that
    // collectionDidChange, though observed, was not posted.
    EXPECT_EQ(posts, (std::vector<std::string>{std::string(NotificationName::personalDataDidPurge),
                                               std::string(NotificationName::desktopRefresh)}));
    const auto messages = log.messages();
    for (const auto* line :
         {"personal_data_purge_started scope=thisComputer", "personal_data_purge_committed records=4 isolation=1",
          "personal_data_purge_cloud scope=thisComputer disabled=1 queued=0",
          "personal_data_purge_complete outcome=completeSuccess"}) {
        EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end()) << line;
    }
}

TEST_F(PersonalDataPurgeServiceTest, AFileThatCannotBeRemovedIsReportedAndRemovedByTheRetryOnceItCanBe)
{
    // One file in the collection folder will be held and its neighbour not, which shows that one
    // failure does not stop the rest of the cleanup. The two card folders differ in their owner:
    // the user's own card loses its pictures, the catalog card keeps them.
    make("Images/Collection/kept-by-the-disk.jpg");
    make("Images/Collection/photo.jpg");
    make("Images/Condition/front.jpg");
    make("Images/Cards/" + std::string(Keys::userPikachu) + "/large.webp");
    make("Images/Cards/" + std::string(Keys::charizard) + "/large.webp");
    UnremovableFile locked(fixture.folder() / "Images/Collection/kept-by-the-disk.jpg");
    // Without the flag there would be no failure to report, and the expectations below would test
    // nothing.
    if (!locked.locked()) {
        GTEST_SKIP() << "this file system cannot hold a file against removal";
    }

    const auto result = service().execute({{}, PersonalDataPurgeScope::thisDevice});
    // Has to be an assertion that ends the test, because the next line takes the first element.
    ASSERT_EQ(result.fileCleanupFailures.size(), 1u);
    const auto& failure = result.fileCleanupFailures[0];
    EXPECT_EQ(failure.category, PersonalDataPurgeFileCategory::collectionPhotos);
    EXPECT_EQ(failure.relativePath, "Images/Collection/kept-by-the-disk.jpg");
    EXPECT_EQ(failure.displayName, "kept-by-the-disk.jpg");
    EXPECT_FALSE(failure.systemError.empty());
    // The number in the warning is the count of files left behind, here 1, and the message for the
    // user is built from the same number.
    EXPECT_EQ(result.warnings, (std::vector{PersonalDataPurgeWarning::personalFilesNotRemoved(1)}));
    EXPECT_EQ(result.userFacingBody(), L10n::PersonalData::warningBody(1));
    EXPECT_FALSE(exists("Images/Collection/photo.jpg"));
    // The card's whole folder is gone, not just the picture in it.
    EXPECT_FALSE(exists("Images/Cards/" + std::string(Keys::userPikachu)));
    EXPECT_TRUE(exists("Images/Cards/" + std::string(Keys::charizard) + "/large.webp"));

    // Still held: the failure stays, with nothing more removed.
    const auto held = service().retryFileCleanup(result);
    EXPECT_EQ(held.fileCleanupFailures.size(), 1u);
    // The count of removed files carries over from the result passed in. A retry that removes
    // nothing returns it unchanged, and the later one that removes the held file returns it plus
    // 1.
    EXPECT_EQ(held.deletedPersonalFileCount, result.deletedPersonalFileCount);

    locked.release();
    // Continues from the result of the failed retry, so the list of failures has to survive a
    // chain of retries and not just the first.
    const auto retried = service().retryFileCleanup(held);
    EXPECT_TRUE(retried.fileCleanupFailures.empty());
    EXPECT_TRUE(retried.warnings.empty());
    EXPECT_EQ(retried.deletedPersonalFileCount, result.deletedPersonalFileCount + 1);
    EXPECT_FALSE(exists("Images/Collection/kept-by-the-disk.jpg"));
    EXPECT_TRUE(exists("Images/Cards/" + std::string(Keys::charizard) + "/large.webp"));
    // With no failures left there is nothing to do, and the result comes back equal in every
    // compared field.
    EXPECT_EQ(service().retryFileCleanup(retried), retried);
}

TEST_F(PersonalDataPurgeServiceTest, AfterARestoreAndACatalogUpdateNoCopyOfTheCollectionStaysInTheDataFolder)
{
    testing::TemporaryDirectory elsewhere;
    CollectionBackupService backups(fixture.database(), fixture.folder(), "1.0.0");
    const auto backup = backups.createPersonalBackup(false, true, elsewhere.path()).directory;
    // Each restore leaves a safety copy of the database in the data folder. Doing it twice gives
    // two of them, so a cleanup that removes just one is noticed.
    backups.restore(backup, fixture.database());
    backups.restore(backup, fixture.database());
    // The whole file a catalog update replaced.
    fixture.database().run("VACUUM INTO ?;", [&](SQLiteStatement& statement) {
        // VACUUM INTO writes a complete database of its own, so this file holds the rows of the
        // collection as they stood before the purge.
        statement.bind((fixture.folder() / "catalog-prev.sqlite").string(), 1);
    });
    // Finds databases by their content, whatever they are called, so a copy under an unexpected
    // name is counted too.
    const auto databasesBesideTheLiveOne = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(fixture.folder())) {
            const auto name = entry.path().filename().string();
            // Leaves out the live database and the files SQLite keeps beside it, whose names begin
            // with the same text. The name catalog-prev.sqlite does not begin that way and is
            // counted.
            if (entry.is_regular_file() && !name.starts_with("catalog.sqlite") &&
                testing::readFile(entry.path()).starts_with("SQLite format 3")) {
                names.push_back(name);
            }
        }
        // A directory is listed in no fixed order. Sorting gives the first name and the
        // comparisons below a definite meaning.
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = databasesBesideTheLiveOne();
    ASSERT_EQ(before.size(), 3u) << "two safety copies and the replaced file";
    // The bare file name is joined to the data folder, so the copy held here lies at its top
    // level. Where it cannot be held the test goes on, since the main expectation stands without
    // it.
    UnremovableFile held(fixture.folder() / before[0]);

    const auto result = service().execute({{}, PersonalDataPurgeScope::thisDevice});
    if (held.locked()) {
        // A copy that cannot go yet is listed by its name, and goes with the retry.
        ASSERT_EQ(result.fileCleanupFailures.size(), 1u);
        EXPECT_EQ(result.fileCleanupFailures[0].relativePath, before[0]);
        // The other two databases must be gone already, although the held one could not be
        // removed.
        EXPECT_EQ(databasesBesideTheLiveOne(), std::vector<std::string>{before[0]});
        held.release();
        const auto retried = service().retryFileCleanup(result);
        EXPECT_TRUE(retried.fileCleanupFailures.empty());
        EXPECT_EQ(retried.deletedPersonalFileCount, result.deletedPersonalFileCount + 1);
    } else {
        EXPECT_TRUE(result.fileCleanupFailures.empty());
    }
    EXPECT_EQ(databasesBesideTheLiveOne(), std::vector<std::string>{});
    // The backup was made outside the data folder, and the purge must not follow it there.
    EXPECT_TRUE(fs::exists(elsewhere.path() / backup.filename() / "collection.sqlite")) << "backups stay where made";
}

TEST(PersonalDataPurgeFallbackTest, ACleanupThatCannotRunFailsEveryPlannedPath)
{
    // An empty plan still yields one failure, because the collection photos belong to every plan
    // here. The second plan turns on the first and third switch and names one set, which gives
    // three failures in the order listed.
    const struct {
        PersonalDataPurgeFilePlan plan;
        std::vector<std::pair<std::string, PersonalDataPurgeFileCategory>> failures;
    } cases[] = {
        {{}, {{"Images/Collection", PersonalDataPurgeFileCategory::collectionPhotos}}},
        {{true, false, true, {}, {"set.user.s1"}, {}},
         {{"Images/Collection", PersonalDataPurgeFileCategory::collectionPhotos},
          {"Images/Condition", PersonalDataPurgeFileCategory::conditionImages},
          {"Images/Sets/set.user.s1", PersonalDataPurgeFileCategory::userSetArtwork}}},
    };
    for (const auto& testCase : cases) {
        const auto failures = PersonalDataPurgeService::fallbackCleanupFailures(testCase.plan, "disk gone");
        // Equal sizes have to be certain before the loop uses one index for both lists.
        ASSERT_EQ(failures.size(), testCase.failures.size());
        for (std::size_t index = 0; index < failures.size(); ++index) {
            EXPECT_EQ(failures[index].relativePath, testCase.failures[index].first);
            EXPECT_EQ(failures[index].category, testCase.failures[index].second);
            EXPECT_EQ(failures[index].systemError, "disk gone");
        }
        // The display name is the last part of the path. For Images/Sets/set.user.s1 that is
        // set.user.s1, as the dots do not split it.
        EXPECT_EQ(failures.back().displayName, fs::path(testCase.failures.back().first).filename().string());
    }
}

class PersonalDataPurgeCloudTest : public ::testing::Test {
protected:
    // One server serves the whole suite. The tests keep apart by giving each device a fresh
    // database name, and a test that changes how the server answers has to undo it.
    static void SetUpTestSuite() { server = std::make_unique<testing::CouchTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    static inline std::unique_ptr<testing::CouchTestServer> server;
};

TEST_F(PersonalDataPurgeCloudTest, ThePassAfterThePurgeLeavesTheServerHoldingEveryCopyAsDeleted)
{
    testing::SyncDevice device(*server, testing::CouchTestServer::freshDatabaseName());
    device.db().execute("DELETE FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');");
    device.addCopies(0, 12);
    // Uploads the twelve copies. The purge has something to delete on the server only after this
    // pass.
    ASSERT_EQ(device.coordinator().syncNow(), CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
    std::vector<std::string> names;
    for (int index = 0; index < 12; ++index) {
        names.push_back("item-" + std::to_string(index));
    }
    // Proves that the server holds all twelve before the purge, so the deleted marks found later
    // must come from it.
    ASSERT_EQ(device.provider().fetchRecords(names).records.size(), 12u);

    testing::TemporaryDirectory images;
    const auto cache = ImageCacheManager::create(
        {.rootURL = images.path(), .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms)});
    NotificationCenter notifications;
    // Shares the device's own coordinator and provider, so the deletions run through the same
    // outbox that the sync uses.
    PersonalDataPurgeService purge({device.db(), *cache, &device.coordinator(), &device.provider(), notifications});
    const auto result = purge.execute({{}, PersonalDataPurgeScope::cloudAndThisDevice});

    EXPECT_EQ(result.cloudDeletesEnqueued, 12);
    EXPECT_TRUE(result.cloudDeletionQueued);
    // Checked right after execute returns, without another call to syncNow: the purge ran the pass
    // itself and waited for its outcome.
    EXPECT_TRUE(result.cloudSyncSucceeded);
    EXPECT_FALSE(result.cloudSyncPending);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(device.openOutboxRows(), 0);
    const auto held = device.provider().fetchRecords(names);
    // A deleted copy is still found under its name, carrying a deleted mark. Missing names would
    // mean that the server had forgotten them.
    EXPECT_TRUE(held.missingRecordNames.empty());
    ASSERT_EQ(held.records.size(), 12u);
    for (const auto& record : held.records) {
        EXPECT_TRUE(record.deleted) << record.recordName;
    }
    // The snapshot's live list leaves deleted records out, so it is empty while the lookup by name
    // still returns twelve.
    EXPECT_TRUE(device.provider().fetchCollectionSnapshot().live.empty());
}

// The scope is spelled in two ways: one for the log and one in the metadata row. The stored words
// must not change with the logged ones.
TEST_F(PersonalDataPurgeCloudTest, ItsLinesNameTheCloudServerAndThisComputerWhileTheStoredScopeKeepsItsSpelling)
{
    const struct {
        PersonalDataPurgeScope scope;
        std::string logged;
        std::string stored;
    } cases[] = {
        {PersonalDataPurgeScope::thisDevice, "thisComputer", "thisDevice"},
        {PersonalDataPurgeScope::cloudAndThisDevice, "cloudServerAndThisComputer", "iCloudAndThisDevice"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.logged);
        testing::SyncDevice device(*server, testing::CouchTestServer::freshDatabaseName());
        device.addCopies(0, 2);
        ASSERT_EQ(device.coordinator().syncNow(), CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
        testing::TemporaryDirectory images;
        const auto cache = ImageCacheManager::create(
            {.rootURL = images.path(),
             .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms)});
        NotificationCenter notifications;
        PersonalDataPurgeService purge({device.db(), *cache, &device.coordinator(), &device.provider(), notifications});

        // Begins after the sync, so the lines examined below belong to the purge.
        testing::CapturedLog log;
        purge.execute({{}, testCase.scope});
        const auto lines = log.messages();
        for (const auto& line : {"personal_data_purge_started scope=" + testCase.logged,
                                 "personal_data_purge_transaction_start scope=" + testCase.logged}) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // The space at the end makes the scope match as a whole word. A longer scope that
            // merely begins the same would not pass.
            return line.starts_with("personal_data_purge_cloud scope=" + testCase.logged + " ");
        }));
        // Goes through all captured lines, not just the three looked for above.
        for (const auto& line : lines) {
            EXPECT_FALSE(testing::namesAnotherPlatform(line)) << line;
        }
        EXPECT_EQ(device.text("SELECT value FROM database_metadata WHERE key = 'personal_data_purge_scope';"),
                  testCase.stored);
    }
}

// The purge asks for the account before it erases, and that question may block. Cancelling must
// end it with the kind cancelled, and running out of time with syncFailed. In the second case the
// wait of 200 ms ends long before the server's 5 s.
TEST_F(PersonalDataPurgeCloudTest, TheAccountCheckEndsWithThePurgesCancellationOrItsTimeLimitAndErasesNothing)
{
    const struct {
        const char* name;
        bool cancelled;
        std::chrono::milliseconds accountWait;
        // How long the server holds the answer, a signed-in account, before it gives it.
        std::chrono::milliseconds hold;
        AppError::Kind kind;
    } cases[] = {
        // Only the cancellation ends this check: the server holds it far longer than the test waits.
        {"cancelled", true, 10min, 1min, AppError::Kind::cancelled},
        {"past its time limit", false, 200ms, 5s, AppError::Kind::syncFailed},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testing::SyncDevice device(*server, testing::CouchTestServer::freshDatabaseName());
        device.addCopies(0, 2);
        testing::TemporaryDirectory images;
        const auto cache = ImageCacheManager::create(
            {.rootURL = images.path(),
             .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms)});
        NotificationCenter notifications;
        const CancellationToken cancellation;
        PersonalDataPurgeService purge({.database = device.db(),
                                        .files = *cache,
                                        .collectionSync = &device.coordinator(),
                                        .cloudProvider = &device.provider(),
                                        .notifications = notifications,
                                        .cancellation = cancellation,
                                        .accountWait = testCase.accountWait});
        // Just the session request is held, which is the one that answers who is signed in.
        server->delayAnswers(testCase.hold, "/_session");

        std::optional<AppError::Kind> failed;
        // The purge blocks while the server holds its answer, so it needs a thread of its own to
        // let this one cancel it.
        std::thread erasing([&] {
            try {
                purge.execute({{}, PersonalDataPurgeScope::cloudAndThisDevice});
            } catch (const AppError& error) {
                failed = error.kind();
            }
        });
        if (testCase.cancelled) {
            // Waits until the request has reached the server, so the cancellation meets a check
            // under way and not one that has yet to begin.
            server->waitForDelayedRequest("GET", "/_session");
            cancellation.cancel();
        }
        // After the join the thread no longer writes the optional, which can then be read without
        // a lock.
        erasing.join();
        // The server outlives this case, and the delay would slow the next one.
        server->delayAnswers(0ms);

        // The optional stays empty if the purge went through, and an empty optional equals no
        // kind.
        EXPECT_EQ(failed, testCase.kind);
        EXPECT_EQ(device.copies(), 2);
    }
}

} // namespace
} // namespace tessavane

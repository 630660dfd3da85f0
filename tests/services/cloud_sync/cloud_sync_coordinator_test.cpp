#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "support/captured_log.h"
#include "support/local_http_server.h"
#include "support/manual_cancellable_wait.h"
#include "support/test_environment.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace tessavane {
namespace {

using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using Kind = CollectionCloudSyncStatus::Kind;
using namespace std::chrono_literals;

// A cloud that answers what each test scripts; every page call is counted.
class ScriptedProvider : public PersonalSyncProvider {
public:
    CloudAccountState accountState(const CancellationToken&) override { return CloudAccountState::available; }
    std::optional<std::string> currentAccountID(const CancellationToken&) override { return "scripted:user"; }
    void ensureZone(const CancellationToken&) override
    {
        if (zoneFailure) {
            throw *zoneFailure;
        }
    }
    PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>& records, const CancellationToken&) override
    {
        PersonalSyncPushResult result;
        for (const auto& record : records) {
            result.savedRecordNames.push_back(record.recordName);
        }
        return result;
    }
    PersonalSyncFetch fetchChanges(const std::optional<std::vector<std::uint8_t>>&, const CancellationToken&) override
    {
        ++fetches;
        return page(fetches);
    }
    PersonalSyncCollectionSnapshot fetchCollectionSnapshot(const CancellationToken&) override { return {}; }
    PersonalSyncRecordLookup fetchRecords(const std::vector<std::string>&, const CancellationToken&) override
    {
        return {};
    }
    std::optional<std::vector<std::uint8_t>> fetchAsset(const std::string& recordName,
                                                        const CancellationToken&) override
    {
        std::lock_guard lock(mutex);
        assetsAsked.push_back(recordName);
        const auto asset = assets.find(recordName);
        return asset == assets.end() ? std::nullopt : std::optional(asset->second);
    }
    void deleteAllPersonalData(const CancellationToken&) override {}

    std::optional<PersonalSyncError> zoneFailure;
    std::function<PersonalSyncFetch(int)> page = [](int) { return PersonalSyncFetch{}; };
    int fetches = 0;
    std::mutex mutex;
    std::vector<std::string> assetsAsked;
    // The bytes answered for a record's image.
    std::map<std::string, std::vector<std::uint8_t>> assets;
};

// A cloud whose first push waits until the batch after it was made ready, then does what the test scripts.
class AheadProvider : public ScriptedProvider {
public:
    std::unique_ptr<PreparedPersonalSyncPush> preparePush(std::vector<PersonalSyncRecord> records) const override
    {
        {
            std::lock_guard lock(preparedMutex);
            ++prepared;
        }
        preparedChanged.notify_all();
        return ScriptedProvider::preparePush(std::move(records));
    }
    PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>& records,
                                const CancellationToken& cancellation) override
    {
        pushed.push_back(records);
        if (pushed.size() == 1) {
            std::unique_lock lock(preparedMutex);
            readyAhead = preparedChanged.wait_for(lock, 10s, [&] { return prepared >= 2; });
        }
        if (onPush) {
            onPush(pushed.size());
        }
        auto result = ScriptedProvider::push(records, cancellation);
        if (pushed.size() == 1 && refuseFirstRecord && !result.savedRecordNames.empty()) {
            result.failures.push_back({.recordName = result.savedRecordNames.front(),
                                       .recordType = "Location",
                                       .code = 15,
                                       .domain = "CKErrorDomain",
                                       .ckCodeName = "serverRejectedRequest"});
            result.savedRecordNames.erase(result.savedRecordNames.begin());
        }
        return result;
    }

    // The pushes' records; read once the pass is over.
    std::vector<std::vector<PersonalSyncRecord>> pushed;
    std::function<void(std::size_t)> onPush;
    // The first push refuses its first record.
    bool refuseFirstRecord = false;
    bool readyAhead = false;

private:
    mutable std::mutex preparedMutex;
    mutable std::condition_variable preparedChanged;
    mutable int prepared = 0;
};

class CloudSyncCoordinatorTest : public ::testing::Test {
protected:
    CloudSyncCoordinatorTest() { SettingsStore(catalog.database()).setSetting("cloud_sync_enabled", "1"); }

    std::unique_ptr<CloudSyncCoordinator> coordinator(std::shared_ptr<PersonalSyncProvider> cloud,
                                                      std::optional<std::filesystem::path> imageRoot = std::nullopt)
    {
        return std::make_unique<CloudSyncCoordinator>(
            CloudSyncCoordinator::Options{
                .database = database,
                .provider = std::move(cloud),
                .imageRoot = std::move(imageRoot),
                .wait = waits,
            },
            notifications);
    }

    std::optional<std::string> text(const std::string& sql)
    {
        return catalog.database()
            .queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // Locations loc-1000, loc-1001... queued for upload.
    void queueLocations(int count, const std::string& name)
    {
        for (int index = 0; index < count; ++index) {
            SyncOutboxStore(catalog.database()).enqueueOutbox(location(index, name), SyncOperation::create);
        }
    }

    static PersonalSyncRecord location(int index, const std::string& name)
    {
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::location;
        record.recordName = "loc-" + std::to_string(1000 + index);
        record.syncVersion = 1;
        record.originDeviceID = "device-a";
        record.updatedAt = "2025-03-01T10:00:00.000Z";
        record.fields = {{"name", name}};
        return record;
    }

    void rewriteWhileTheBatchBeforeIsPosted(bool onceInFlight);

    static std::set<std::string> namesOf(const std::vector<PersonalSyncRecord>& records)
    {
        std::set<std::string> names;
        for (const auto& record : records) {
            names.insert(record.recordName);
        }
        return names;
    }

    testing::CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database{&catalog.database(), [](SQLiteDatabase*) {}};
    NotificationCenter notifications;
    std::shared_ptr<testing::ManualCancellableWait> waits = std::make_shared<testing::ManualCancellableWait>();
    std::shared_ptr<ScriptedProvider> cloud = std::make_shared<ScriptedProvider>();
};

// A row rewritten while the batch before it is posted goes as it stands then, not as it was made ready: whether it
// is rewritten while its batch is made ready or once its batch was marked in flight behind the one posted.
TEST_F(CloudSyncCoordinatorTest, ARowRewrittenWhileTheBatchBeforeItIsPostedGoesInItsNewForm)
{
    for (const bool onceInFlight : {false, true}) {
        SCOPED_TRACE(onceInFlight ? "once in flight" : "while made ready");
        catalog.database().execute("DELETE FROM sync_outbox; DELETE FROM sync_entity_metadata;");
        rewriteWhileTheBatchBeforeIsPosted(onceInFlight);
    }
}

void CloudSyncCoordinatorTest::rewriteWhileTheBatchBeforeIsPosted(bool onceInFlight)
{
    queueLocations(150, "Box");
    auto ahead = std::make_shared<AheadProvider>();
    ahead->onPush = [&](std::size_t number) {
        if (number != 1) {
            return;
        }
        if (onceInFlight) {
            // No row waits once the batch behind the posted one is marked.
            const auto waiting = [&] {
                return catalog.database().scalarInt(
                    "SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'failed');");
            };
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (waiting() > 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
            EXPECT_EQ(waiting(), 0);
        }
        const auto first = namesOf(ahead->pushed[0]);
        for (int index = 0; index < 150; ++index) {
            if (!first.contains(location(index, "").recordName)) {
                SyncOutboxStore(catalog.database()).enqueueOutbox(location(index, "Binder"), SyncOperation::update);
            }
        }
    };
    EXPECT_EQ(coordinator(ahead)->syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_TRUE(ahead->readyAhead);
    ASSERT_GE(ahead->pushed.size(), 2u);
    const auto first = namesOf(ahead->pushed[0]);
    std::size_t later = 0;
    for (std::size_t push = 1; push < ahead->pushed.size(); ++push) {
        for (const auto& record : ahead->pushed[push]) {
            if (record.recordName.starts_with("loc-1") && !first.contains(record.recordName)) {
                EXPECT_EQ(record.fields.at("name"), "Binder") << record.recordName;
                ++later;
            }
        }
    }
    EXPECT_EQ(later +
                  std::count_if(first.begin(), first.end(), [](const auto& name) { return name.starts_with("loc-1"); }),
              150u);
    EXPECT_EQ(SyncOutboxStore(catalog.database()).syncOutboxCensus().inFlight, 0);
    EXPECT_EQ(SyncOutboxStore(catalog.database()).pendingOutboxCount(), 0);
}

// Cancelled while a batch travels that the server then takes whole: that batch is written, the one made ready behind
// it is left as it was read.
TEST_F(CloudSyncCoordinatorTest, ABatchMadeReadyBehindAPushCancelledOnItsWayLeavesNoTrace)
{
    queueLocations(150, "Box");
    auto ahead = std::make_shared<AheadProvider>();
    auto sync = coordinator(ahead);
    ahead->onPush = [&](std::size_t) { sync->cancel(); };
    sync->syncNow();
    EXPECT_TRUE(ahead->readyAhead);
    ASSERT_EQ(ahead->pushed.size(), 1u);
    const auto first = namesOf(ahead->pushed[0]);
    const auto rows = catalog.database().query(
        "SELECT entity_id, status, attempt_count, last_attempt_at IS NULL FROM sync_outbox;", {},
        [](SQLiteStatement& row) {
            return std::make_tuple(row.string(0), row.string(1), row.optionalInt64(2).value_or(-1),
                                   row.optionalInt64(3).value_or(0) != 0);
        });
    EXPECT_GE(rows.size(), 50u);
    for (const auto& [entity, status, attempts, unmarked] : rows) {
        EXPECT_FALSE(first.contains(entity)) << entity;
        EXPECT_EQ(status, "pending") << entity;
        EXPECT_EQ(attempts, 0) << entity;
        EXPECT_TRUE(unmarked) << entity;
    }
}

// A batch made ready behind one the server took only in part waits for that answer to be written, then goes whole.
TEST_F(CloudSyncCoordinatorTest, ABatchMadeReadyBehindAPartlyRefusedPushGoesAfterItsAnswerIsWritten)
{
    queueLocations(150, "Box");
    auto ahead = std::make_shared<AheadProvider>();
    ahead->refuseFirstRecord = true;
    coordinator(ahead)->syncNow();
    EXPECT_TRUE(ahead->readyAhead);
    ASSERT_EQ(ahead->pushed.size(), 2u);
    const auto first = namesOf(ahead->pushed[0]);
    const auto second = namesOf(ahead->pushed[1]);
    const auto locations = [](const std::set<std::string>& names) {
        return std::count_if(names.begin(), names.end(), [](const auto& name) { return name.starts_with("loc-1"); });
    };
    EXPECT_EQ(locations(first) + locations(second), 150);
    const auto refused = ahead->pushed[0].front().recordName;
    EXPECT_FALSE(second.contains(refused));
    const auto rows = catalog.database().query("SELECT entity_id || ' ' || status FROM sync_outbox;", {},
                                               [](SQLiteStatement& row) { return row.string(0); });
    EXPECT_EQ(rows, std::vector<std::string>{refused + " failed"});
}

// A batch made ready while the one before it fails or is cancelled leaves its rows as they were.
TEST_F(CloudSyncCoordinatorTest, ABatchMadeReadyBehindAFailedPushLeavesNoTrace)
{
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const auto& testCase : {Case{"dropped", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(testCase.name);
        catalog.database().execute("DELETE FROM sync_outbox;");
        queueLocations(150, "Box");
        auto ahead = std::make_shared<AheadProvider>();
        auto sync = coordinator(ahead);
        ahead->onPush = [&](std::size_t) {
            if (testCase.cancel) {
                sync->cancel();
                throw CancellationError();
            }
            throw PersonalSyncError::transient("connection dropped");
        };
        sync->syncNow();
        EXPECT_TRUE(ahead->readyAhead);
        ASSERT_EQ(ahead->pushed.size(), 1u);
        const auto first = namesOf(ahead->pushed[0]);
        const auto rows = catalog.database().query(
            "SELECT entity_id, status, attempt_count, last_attempt_at IS NULL AND last_error IS NULL FROM sync_outbox;",
            {}, [](SQLiteStatement& row) {
                return std::make_tuple(row.string(0), row.string(1), row.optionalInt64(2).value_or(-1),
                                       row.optionalInt64(3).value_or(0) != 0);
            });
        std::size_t untouched = 0;
        for (const auto& [entity, status, attempts, unmarked] : rows) {
            if (first.contains(entity)) {
                EXPECT_EQ(status, "failed") << entity;
                EXPECT_EQ(attempts, 1) << entity;
            } else {
                EXPECT_EQ(status, "pending") << entity;
                EXPECT_EQ(attempts, 0) << entity;
                EXPECT_TRUE(unmarked) << entity;
                ++untouched;
            }
        }
        EXPECT_GE(untouched, 50u);
    }
}

// A batch the server took whole is written while the next one travels: when that one fails or is cancelled, the
// first one's rows are settled, the failed one's carry the failure and the rows behind them are untouched.
TEST_F(CloudSyncCoordinatorTest, ABatchTakenWholeStaysSettledWhenTheBatchAfterItFails)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dropped");
        catalog.database().execute("DELETE FROM sync_outbox; DELETE FROM sync_entity_metadata;");
        queueLocations(250, "Box");
        auto ahead = std::make_shared<AheadProvider>();
        auto sync = coordinator(ahead);
        ahead->onPush = [&](std::size_t number) {
            if (number < 2) {
                return;
            }
            if (cancel) {
                sync->cancel();
                throw CancellationError();
            }
            throw PersonalSyncError::transient("connection dropped");
        };
        sync->syncNow();
        ASSERT_EQ(ahead->pushed.size(), 2u);
        const auto first = namesOf(ahead->pushed[0]);
        const auto second = namesOf(ahead->pushed[1]);
        EXPECT_EQ(first.size(), 100u);
        const auto rows = catalog.database().query(
            "SELECT o.entity_id, o.status, o.attempt_count, m.last_synced_version IS NOT NULL FROM sync_outbox o "
            "LEFT JOIN sync_entity_metadata m ON m.entity_type = o.entity_type AND m.entity_id = o.entity_id;",
            {}, [](SQLiteStatement& row) {
                return std::make_tuple(row.string(0), row.string(1), row.optionalInt64(2).value_or(-1),
                                       row.optionalInt64(3).value_or(0) != 0);
            });
        std::size_t failed = 0;
        for (const auto& [entity, status, attempts, synced] : rows) {
            EXPECT_FALSE(first.contains(entity)) << entity;
            EXPECT_FALSE(synced) << entity;
            EXPECT_EQ(status, second.contains(entity) ? "failed" : "pending") << entity;
            EXPECT_EQ(attempts, second.contains(entity) ? 1 : 0) << entity;
            failed += second.contains(entity) ? 1 : 0;
        }
        EXPECT_EQ(failed, second.size());
        EXPECT_GE(rows.size() - failed, 50u);
        const auto syncedFirst = catalog.database().scalarInt(
            "SELECT COUNT(*) FROM sync_entity_metadata WHERE entity_type = 'location' AND last_synced_version IS NOT "
            "NULL;");
        EXPECT_EQ(syncedFirst, 100);
    }
}

TEST_F(CloudSyncCoordinatorTest, TheDownloadStopsBeforeItsFiveHundredAndFirstPage)
{
    cloud->page = [](int number) {
        PersonalSyncFetch page;
        page.deletedRecordNames = {"gone-" + std::to_string(number)};
        page.token = std::vector<std::uint8_t>{static_cast<std::uint8_t>(number % 256)};
        page.moreComing = true;
        return page;
    };
    coordinator(cloud)->syncNow();
    EXPECT_EQ(cloud->fetches, 500);
    EXPECT_EQ(text("SELECT last_error FROM sync_state WHERE scope = 'collection';"), "change_feed_page_limit");
    EXPECT_EQ(text("SELECT error_class FROM sync_runs;"), "limitExceeded");
}

TEST_F(CloudSyncCoordinatorTest, AnEmptyPageThatPromisesMoreStoresItsTokenAndStalls)
{
    cloud->page = [](int) {
        PersonalSyncFetch page;
        page.token = std::vector<std::uint8_t>{'g', '|', '7'};
        page.moreComing = true;
        return page;
    };
    coordinator(cloud)->syncNow();
    EXPECT_EQ(cloud->fetches, 1);
    EXPECT_EQ(CloudSyncStateStore(catalog.database()).syncState("collection").serverChangeToken,
              (std::vector<std::uint8_t>{'g', '|', '7'}));
    EXPECT_EQ(text("SELECT last_error FROM sync_state WHERE scope = 'collection';"), "change_feed_stalled");
    EXPECT_EQ(text("SELECT error_class FROM sync_runs;"), "partialFailure");
}

TEST_F(CloudSyncCoordinatorTest, ADownloadedDeckIsSavedWithItsLinesAndNotSentBack)
{
    PersonalSyncRecord deck;
    deck.recordType = SyncEntityType::battleDeck;
    deck.recordName = "deck-cloud";
    deck.syncVersion = 3;
    deck.updatedAt = "2026-02-02T00:00:00.000Z";
    deck.fields = {{"name", "From the cloud"},
                   {"cards", R"([{"catalog":{},"gameplayIdentityID":"gi.loose","id":"line-1","quantity":2,)"
                             R"("roles":[]}])"}};
    cloud->page = [deck](int) {
        PersonalSyncFetch page;
        page.records = {deck};
        page.token = std::vector<std::uint8_t>{'g', '|', '1'};
        return page;
    };
    coordinator(cloud)->syncNow();

    const auto saved = DeckStore(catalog.database()).battleDeck(BattleDeckID("deck-cloud"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "From the cloud");
    ASSERT_EQ(saved->cards.size(), 1u);
    EXPECT_EQ(saved->cards[0].quantity, 2);
    EXPECT_EQ(text("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = 'deck-cloud';"), "0");
}

TEST_F(CloudSyncCoordinatorTest, AShortRetryAfterKeepsThePassOpenThatLongAndALongOneAddsNoWait)
{
    struct Case {
        std::optional<double> retryAfter;
        std::vector<CancellableWait::Duration> waits;
    };
    for (const auto& testCase : {Case{3.0, {3s}}, Case{30.0, {}}, Case{0.0, {}}, Case{std::nullopt, {}}}) {
        waits = std::make_shared<testing::ManualCancellableWait>();
        cloud->zoneFailure =
            PersonalSyncError::classified(CloudSyncFailureClass::serviceUnavailable, testCase.retryAfter, "busy");
        const auto status = coordinator(cloud)->syncNow();
        EXPECT_EQ(waits->waits(), testCase.waits);
        EXPECT_EQ(text("SELECT result FROM sync_runs ORDER BY started_at DESC LIMIT 1;"), "classified");
        // The catalog's copies make the device count as restored: a plain error.
        EXPECT_EQ(status, CollectionCloudSyncStatus::of(Kind::error));
    }
}

TEST_F(CloudSyncCoordinatorTest, AFailedPassLogsTheClassAndMessageOfItsError)
{
    struct Case {
        PersonalSyncError failure;
        std::string line;
    };
    const std::vector<Case> cases{
        {PersonalSyncError::transient("connection refused"),
         "sync_pass_failed class=network message=connection refused"},
        {PersonalSyncError::classified(CloudSyncFailureClass::quotaExceeded, std::nullopt, "insufficient_storage"),
         "sync_pass_failed class=quotaExceeded message=insufficient_storage"},
        {PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt, "first\nsecond"),
         "sync_pass_failed class=partialFailure message=first second"},
    };
    for (const auto& testCase : cases) {
        cloud->zoneFailure = testCase.failure;
        const testing::CapturedLog log;
        coordinator(cloud)->syncNow();
        const auto lines = log.messages();
        EXPECT_NE(std::find(lines.begin(), lines.end(), testCase.line), lines.end()) << testCase.line;
    }
}

TEST_F(CloudSyncCoordinatorTest, OnlyPersonalImagesHaveTheirFilesFetched)
{
    SettingsStore(catalog.database()).setSetting("sync_personal_images", "1");
    PersonalSyncRecord copy;
    copy.recordType = SyncEntityType::collectionItem;
    copy.recordName = "item-with-picture";
    copy.syncVersion = 1;
    copy.updatedAt = "2026-02-02T00:00:00.000Z";
    copy.checksum = std::string(64, 'a');
    PersonalSyncRecord image = copy;
    image.recordType = SyncEntityType::personalImage;
    image.recordName = "image-1";
    image.checksum = std::string(64, 'b');
    cloud->page = [copy, image](int number) {
        PersonalSyncFetch page;
        if (number == 1) {
            page.records = {copy, image};
        }
        page.token = std::vector<std::uint8_t>{'g', '|', '1'};
        return page;
    };
    coordinator(cloud)->syncNow();
    EXPECT_EQ(cloud->assetsAsked, std::vector<std::string>{"image-1"});
}

TEST_F(CloudSyncCoordinatorTest, AnImageFileIsWrittenOnlyWhenItsBytesAreThePictureItsRecordNames)
{
    SettingsStore(catalog.database()).setSetting("sync_personal_images", "1");
    const testing::TemporaryDirectory root;
    const auto bytesOf = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    const auto fileOf = [&](std::string_view text) { return root / "Images" / "Collection" / Checksum::sha256(text); };
    // Another photo's file here, which bytes claiming its name would overwrite.
    testing::writeFile(fileOf("kept picture"), "kept picture");
    const auto image = [](const std::string& name, std::string_view picture) {
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::personalImage;
        record.recordName = name;
        record.syncVersion = 1;
        record.updatedAt = "2026-02-02T00:00:00.000Z";
        record.checksum = Checksum::sha256(picture);
        record.fields = {{"kind", "collectionPhoto"}, {"relativePath", "Images/Collection/elsewhere/front.jpg"}};
        return record;
    };
    cloud->page = [&](int number) {
        PersonalSyncFetch page;
        if (number == 1) {
            page.records = {image("image-forged", "kept picture"), image("image-true", "true picture")};
        }
        page.token = std::vector<std::uint8_t>{'g', '|', '1'};
        return page;
    };
    cloud->assets = {{"image-forged", bytesOf("other bytes")}, {"image-true", bytesOf("true picture")}};
    coordinator(cloud, root.path())->syncNow();
    EXPECT_EQ(testing::readFile(fileOf("kept picture")), "kept picture");
    EXPECT_EQ(testing::readFile(fileOf("true picture")), "true picture");
    EXPECT_EQ(text("SELECT local_relative_path FROM card_images WHERE id = 'image-true';"),
              "Images/Collection/" + Checksum::sha256("true picture"));
}

TEST_F(CloudSyncCoordinatorTest, ResumingAfterARestoreComparesTheCollectionWholeAsAFirstPassDoes)
{
    CloudSyncStateStore(catalog.database()).setCollectionSyncLifecycle(CollectionSyncLifecycle::ready);
    CloudSyncStateStore(catalog.database()).setSyncPauseReason(SyncPauseReason::restored);
    const testing::CapturedLog log;
    coordinator(cloud)->resumeAfterRestore();
    const auto lines = log.messages();
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.starts_with("sync_lifecycle state=bootstrapping"); }),
        lines.end());
    EXPECT_EQ(CloudSyncStateStore(catalog.database()).collectionSyncLifecycle(), CollectionSyncLifecycle::ready);
}

// A server that speaks the protocol from canned answers, for the answers the real one never gives.
class CannedCouchServer {
public:
    CannedCouchServer()
    {
        server.route("GET", "/_session", LocalHTTPResponse::text(R"({"ok":true,"userCtx":{"name":"u","roles":[]}})"));
        server.route("GET", "/", LocalHTTPResponse::text(R"({"uuid":"canned"})"));
        server.route("PUT", "/db", LocalHTTPResponse::text(R"({"error":"file_exists"})", 412));
        server.route("GET", "/db/TessavaneCloudMetadata",
                     LocalHTTPResponse::text(R"({"_id":"TessavaneCloudMetadata","zoneGeneration":"g1"})"));
        server.route("GET", "/db/_changes", LocalHTTPResponse::text(R"({"results":[],"last_seq":0})"));
        server.route("POST", "/db/_all_docs", LocalHTTPResponse::text(R"({"rows":[]})"));
        server.start();
    }

    std::shared_ptr<CouchPersonalSyncProvider> provider(std::shared_ptr<CancellableWait> waits)
    {
        const CouchSyncLogin login{server.baseURL(), "u", "p", "db"};
        return std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); },
            .transport = std::make_shared<CurlHTTPTransport>(),
            .wait = std::move(waits),
        });
    }

    LocalHTTPServer server;
};

TEST_F(CloudSyncCoordinatorTest, AFullServerEndsThePassAsQuotaExceeded)
{
    CannedCouchServer canned;
    canned.server.route("POST", "/db/_bulk_docs", LocalHTTPResponse::text(R"({"error":"insufficient_storage"})", 507));
    const auto status = coordinator(canned.provider(waits))->syncNow();
    EXPECT_EQ(status, CollectionCloudSyncStatus::of(Kind::error));
    EXPECT_EQ(text("SELECT error_class FROM sync_runs;"), "quotaExceeded");
    EXPECT_EQ(text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"), "quotaExceeded");
    EXPECT_EQ(catalog.database().scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status = 'inFlight';"), 0);
}

TEST(CouchPersonalSyncProviderCannedTest, ABusyZoneIsSavedOnceMoreAfterTheAdvisedDelay)
{
    CannedCouchServer canned;
    int attempts = 0;
    canned.server.route("PUT", "/db", [&](const LocalHTTPRequest&) {
        auto answer = LocalHTTPResponse::text(R"({"error":"busy"})", ++attempts == 1 ? 503 : 412);
        answer.headers.push_back({"Retry-After", "2"});
        return answer;
    });
    const auto waits = std::make_shared<testing::ManualCancellableWait>();
    auto provider = canned.provider(waits);
    EXPECT_NO_THROW(provider->ensureZone());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(waits->waits(), (std::vector<CancellableWait::Duration>{2s}));

    canned.server.route("PUT", "/db", [&](const LocalHTTPRequest&) {
        ++attempts;
        return LocalHTTPResponse::text(R"({"error":"busy"})", 503);
    });
    attempts = 0;
    try {
        provider->ensureZone();
        ADD_FAILURE() << "a zone busy twice is an error";
    } catch (const PersonalSyncError& error) {
        EXPECT_EQ(error.failureClass(), CloudSyncFailureClass::serviceUnavailable);
    }
    EXPECT_EQ(attempts, 2);
}

TEST(CouchPersonalSyncProviderCannedTest, AccountAnswersMapOntoAccountStates)
{
    struct Case {
        int status;
        std::string body;
        CloudAccountState expected;
    };
    const std::vector<Case> cases{
        {200, R"({"ok":true,"userCtx":{"name":"u","roles":[]}})", CloudAccountState::available},
        {200, R"({"ok":true,"userCtx":{"name":null,"roles":[]}})", CloudAccountState::noAccount},
        {401, R"({"error":"unauthorized"})", CloudAccountState::noAccount},
        {403, R"({"error":"forbidden"})", CloudAccountState::restricted},
        {404, R"({"error":"not_found"})", CloudAccountState::temporarilyUnavailable},
    };
    CannedCouchServer canned;
    auto provider = canned.provider(std::make_shared<testing::ManualCancellableWait>());
    for (const auto& testCase : cases) {
        canned.server.route("GET", "/_session", LocalHTTPResponse::text(testCase.body, testCase.status));
        EXPECT_EQ(provider->accountState(), testCase.expected) << testCase.status << " " << testCase.body;
    }
    EXPECT_EQ(provider->currentAccountID(), "canned:u");
    // A failing server fails the account check as it fails any request: that says nothing of the account.
    canned.server.route("GET", "/_session", LocalHTTPResponse::text(R"({"error":"boom"})", 500));
    try {
        static_cast<void>(provider->accountState());
        ADD_FAILURE() << "a failing server is no account state";
    } catch (const PersonalSyncError& error) {
        EXPECT_EQ(error.failureClass(), CloudSyncFailureClass::serviceUnavailable);
    }
}

TEST_F(CloudSyncCoordinatorTest, ABusyAccountCheckIsWaitedOutAsAnyBusyRequestAndNoAccountProblem)
{
    CannedCouchServer canned;
    canned.server.route("GET", "/_session", [](const LocalHTTPRequest&) {
        auto answer = LocalHTTPResponse::text(R"({"error":"busy"})", 503);
        answer.headers.push_back({"Retry-After", "2"});
        return answer;
    });
    auto sync = coordinator(canned.provider(waits));
    sync->syncNow();
    EXPECT_EQ(text("SELECT result FROM sync_runs;"), "classified");
    EXPECT_EQ(text("SELECT error_class FROM sync_runs;"), "serviceUnavailable");
    EXPECT_EQ(waits->waits(), std::vector<CancellableWait::Duration>{2s});
    EXPECT_NE(sync->lastError(), "account");
    EXPECT_NE(sync->diagnostics().account, CloudAccountState::noAccount);
}

TEST(CouchSyncLoginTest, OnlyHTTPSOrThisMachineAndASafeDatabaseNameAreUsed)
{
    struct Case {
        std::string url;
        std::string database;
        bool usable;
    };
    for (const auto& testCase : std::vector<Case>{
             {"https://couch.example.org", "tessavane_collection", true},
             {"https://couch.example.org:6984/base/", "tessavane_collection", true},
             {"http://127.0.0.1:5984", "tessavane_collection", true},
             {"http://localhost:5984", "tessavane_collection", true},
             {"http://[::1]:5984", "tessavane_collection", true},
             {"http://couch.example.org", "tessavane_collection", false},
             {"http://127.0.0.1.example.org", "tessavane_collection", false},
             {"https://user:secret@couch.example.org", "tessavane_collection", false},
             {"ftp://couch.example.org", "tessavane_collection", false},
             {"https://couch.example.org", "../_users", false},
             {"https://couch.example.org", "Collection", false},
         }) {
        const CouchSyncLogin login{testCase.url, "u", "p", testCase.database};
        EXPECT_EQ(login.isUsable(), testCase.usable) << testCase.url << " " << testCase.database;
    }
}

} // namespace
} // namespace tessavane

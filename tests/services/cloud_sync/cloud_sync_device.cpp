/*
 * Simulates one device of a collector for the sync tests: a temporary folder with an SQLite
 * database and photo files, and a Couch provider and a coordinator on top of them. Requests pass
 * through a recording transport, which forwards them and notes what the tests later count. Helpers
 * change local rows through the application's stores, some with an outbox row and some without,
 * and the next sync pass picks the changes up. The login, the transport and the folder outlive a
 * restart, while the database connection, the provider and the coordinator are built anew.
 */
#include "services/cloud_sync/cloud_sync_device.h"

#include "data/stores/artwork/artwork_store.h"
#include "services/collection/database_photo_stores.h"
#include "services/images/local_image_store.h"
#include "support/manual_cancellable_wait.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane::testing {
namespace {

const std::vector<std::string>& catalogCards()
{
    // Copies take these eight cards in turn, by index modulo the size: item-9 gets the second, as
    // 9 % 8 = 1. Changing the order or the number changes the card of existing test copies.
    static const std::vector<std::string> cards{
        CatalogFixtureKeys::charizard, CatalogFixtureKeys::raichu,     CatalogFixtureKeys::pikachuBase,
        CatalogFixtureKeys::mrMime,    CatalogFixtureKeys::hoOh,       CatalogFixtureKeys::charizardEx,
        CatalogFixtureKeys::typeNull,  CatalogFixtureKeys::fireEnergy,
    };
    return cards;
}

} // namespace

namespace {

bool isBulkDocs(const HTTPRequest& request)
{
    return request.method == "POST" && request.url.find("/_bulk_docs") != std::string::npos;
}

} // namespace

void RecordingTransport::record(const HTTPRequest& request)
{
    // A pass may run on another thread than the test, so the lists and the counter are touched
    // only under the lock.
    std::lock_guard lock(m_mutex);
    // The query is cut off so that tests can compare paths. For a URL without one, find gives npos
    // and substr keeps the whole URL.
    m_requests.emplace_back(request.method, request.url.substr(0, request.url.find('?')));
    if (isBulkDocs(request)) {
        // Parsing without exceptions turns a broken body into a discarded value, which is recorded
        // as 0 documents; the list thus keeps one entry for each post.
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        m_bulkDocsSizes.push_back(body.is_object() && body.contains("docs") ? body["docs"].size() : 0);
    }
}

void RecordingTransport::countConflicts(const HTTPRequest& request, const std::string& answer)
{
    if (!isBulkDocs(request)) {
        return;
    }
    const auto rows = nlohmann::json::parse(answer, nullptr, false);
    std::lock_guard lock(m_mutex);
    // An answer that is not an array, such as an error object or cut-off text, counts as no
    // conflicts. The rows of a _bulk_docs answer stand for one document each, so one post can add
    // several.
    for (const auto& row : rows.is_array() ? rows : nlohmann::json::array()) {
        if (row.is_object() && row.value("error", "") == "conflict") {
            ++m_conflicts;
        }
    }
}

HTTPResponse RecordingTransport::send(const HTTPRequest& request, const CancellationToken& cancellation)
{
    // Recorded before sending, so a request that fails on the way is counted too.
    record(request);
    auto response = m_transport.send(request, cancellation);
    countConflicts(request, response.body);
    return response;
}

HTTPResponse RecordingTransport::stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                                        const CancellationToken& cancellation)
{
    record(request);
    // A _bulk_docs answer is small: kept whole besides to count its conflicts.
    std::string bulkAnswer;
    const bool bulk = isBulkDocs(request);
    auto response = m_transport.stream(
        request,
        [&](std::string_view piece) {
            if (bulk) {
                bulkAnswer += piece;
            }
            consume(piece);
        },
        cancellation);
    countConflicts(request, bulkAnswer);
    return response;
}

HTTPResponse RecordingTransport::download(const HTTPRequest& request, const std::filesystem::path& destination,
                                          const HTTPProgressHandler& progress, const CancellationToken& cancellation)
{
    // Downloads are passed on without a record, so requests() does not count them.
    return m_transport.download(request, destination, progress, cancellation);
}

std::vector<std::size_t> RecordingTransport::bulkDocsSizes() const
{
    std::lock_guard lock(m_mutex);
    return m_bulkDocsSizes;
}

std::size_t RecordingTransport::conflictAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_conflicts;
}

std::size_t RecordingTransport::requests(std::string_view method, std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    // Only the end of the stored URL is compared, so a test can leave out the server's address:
    // "/db/_changes" fits any host but not "/db".
    return static_cast<std::size_t>(std::count_if(m_requests.begin(), m_requests.end(), [&](const auto& sent) {
        return sent.first == method && sent.second.ends_with(path);
    }));
}

void RecordingTransport::clear()
{
    std::lock_guard lock(m_mutex);
    m_bulkDocsSizes.clear();
    m_requests.clear();
    m_conflicts = 0;
}

// The login reads m_databaseName and not the parameter, which has been moved from by then. Members
// are initialised in the order of their declaration, so m_databaseName has to be declared before
// m_login.
SyncDevice::SyncDevice(const CouchTestServer& server, std::string database)
    : m_databaseName(std::move(database))
    , m_login(std::make_shared<CouchSyncLogin>(
          CouchSyncLogin{server.url(), server.username(), server.password(), m_databaseName}))
{
    m_database = std::make_shared<SQLiteDatabase>(m_folder / "device.sqlite");
    m_database->open();
    m_database->ensureSchema("1.0.0");
    fillSmallCatalog(*m_database);
    // Copies, wishlist, prices and waiting sync rows of the fixture are removed, so a new device
    // has a catalog but no collection of its own. The locations stay, and startWithCopies removes
    // the extra ones where they would disturb a count.
    m_database->execute("DELETE FROM collection_activity; DELETE FROM collection_item_valuations; "
                        "DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM price_snapshots; "
                        "DELETE FROM sync_outbox; DELETE FROM sync_entity_metadata;");
    // The rows above were deleted by plain SQL, past the store, so the stacks are brought in line
    // with the now empty collection.
    CollectionStore(*m_database).realignCollectionStacks();
    SettingsStore(*m_database).setSetting("cloud_sync_enabled", "1");
    build();
}

void SyncDevice::build()
{
    // The login function holds the shared login object and reads it at each call, so a later
    // change to that object reaches a provider that is already built.
    m_provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [login = m_login] { return std::optional(*login); },
        .transport = m_transport,
        .database = m_database,
        .storageRoot = m_folder.path(),
    });
    m_coordinator = std::make_unique<CloudSyncCoordinator>(
        CloudSyncCoordinator::Options{
            .database = m_database,
            .provider = m_provider,
            .imageRoot = m_folder.path(),
            .wait = std::make_shared<testing::ManualCancellableWait>(),
        },
        m_notifications);
}

void SyncDevice::restart()
{
    // The coordinator and the provider share ownership of the database, so they go first; only
    // then can the last reset close it before the file is opened again. A reference to the old
    // database taken before this call must not be used after it.
    m_coordinator.reset();
    m_provider.reset();
    m_database.reset();
    m_database = std::make_shared<SQLiteDatabase>(m_folder / "device.sqlite");
    m_database->open();
    m_database->ensureSchema("1.0.0");
    build();
}

// Writes into the login object that the provider's login function reads, so the next login it asks
// for names the new server. The database name, the stored revisions and the change token stay as
// they were.
void SyncDevice::moveTo(const CouchTestServer& server)
{
    *m_login = CouchSyncLogin{server.url(), server.username(), server.password(), m_databaseName};
}

void SyncDevice::addCopies(int first, int count)
{
    CollectionStore collection(*m_database);
    for (int index = first; index < first + count; ++index) {
        CollectionItem item;
        item.id = CollectionItemID("item-" + std::to_string(index));
        item.cardID = CardID(catalogCards()[static_cast<std::size_t>(index) % catalogCards().size()]);
        // Quantities run 1, 2, 3 and start again, and the creation times are a minute apart:
        // item-4 gets quantity 2 and the time 00:04 on the first of January.
        item.quantity = 1 + index % 3;
        item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1} + std::chrono::minutes(index);
        item.updatedAt = item.createdAt;
        // No outbox row is written, as for copies that were there before sync was set up; it is
        // left to a sync pass to find them.
        static_cast<void>(collection.insertCollectionItem(item, CollectionActivitySource::manual,
                                                          {.enqueueSync = false, .recordsActivity = false}));
    }
}

void SyncDevice::startWithCopies(int count)
{
    m_database->execute("DELETE FROM collection_locations WHERE id != 'loc-main';");
    addCopies(0, count);
}

void SyncDevice::addCopyByHand(int index)
{
    CollectionItem item;
    item.id = CollectionItemID("item-" + std::to_string(index));
    item.cardID = CardID(catalogCards()[static_cast<std::size_t>(index) % catalogCards().size()]);
    item.quantity = 1;
    item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 2 / 1} + std::chrono::minutes(index);
    item.updatedAt = item.createdAt;
    // Unlike addCopies, this queues the copy for upload at once, as an insert made while sync is
    // in use.
    static_cast<void>(CollectionStore(*m_database)
                          .insertCollectionItem(item, CollectionActivitySource::manual,
                                                {.enqueueSync = true, .recordsActivity = false}));
}

std::string SyncDevice::attachPhoto(const std::string& itemID, const std::vector<std::uint8_t>& bytes)
{
    CollectionStore collection(*m_database);
    const auto item = collection.collectionItem(CollectionItemID(itemID));
    if (!item) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // an empty ID returned.
        ADD_FAILURE() << "no copy " << itemID;
        return {};
    }
    const auto path = "Images/Collection/" + itemID + "/front.jpg";
    CardImageRecord image;
    image.id = ImageID("photo-" + itemID);
    image.cardID = item->cardID;
    image.kind = ImageKind::collectionPhoto;
    image.provider = "local";
    image.localRelativePath = path;
    // The file is stored first because the image row needs its checksum. The row follows, and the
    // copy is pointed at it last, so the copy never names an image that is not there. Only this
    // last step queues an upload.
    image.checksumSHA256 = LocalImageStore(m_folder.path()).storeLocal(bytes, path);
    image.mimeType = "image/jpeg";
    image.createdAt = std::chrono::system_clock::now();
    image.updatedAt = image.createdAt;
    ArtworkStore(*m_database).upsertImage(image);
    collection.updateCollectionItem(item->replacingUserPhoto(image.id, std::nullopt),
                                    {.enqueueSync = true, .recordsActivity = false});
    return image.id.rawValue();
}

void SyncDevice::savePhoto(const std::string& itemID, const std::vector<std::uint8_t>& bytes)
{
    DatabasePhotoStores stores(*m_database);
    const LocalImageStore files(m_folder.path());
    static_cast<void>(
        CollectionItemPhotoService(stores, stores, stores, files).saveEditedImage(bytes, CollectionItemID(itemID)));
}

void SyncDevice::removePhoto(const std::string& itemID)
{
    DatabasePhotoStores stores(*m_database);
    const LocalImageStore files(m_folder.path());
    CollectionItemPhotoService(stores, stores, stores, files).remove(CollectionItemID(itemID));
}

std::optional<std::vector<std::uint8_t>> SyncDevice::photoOf(const std::string& itemID)
{
    DatabasePhotoStores stores(*m_database);
    const LocalImageStore files(m_folder.path());
    const auto record = CollectionStore(*m_database).collectionItemRecord(CollectionItemID(itemID));
    // A copy that does not exist and one without a photo both give nullopt, before any file is
    // read.
    if (!record || !record->item.userPhotoImageID) {
        return std::nullopt;
    }
    return CollectionItemPhotoService(stores, stores, stores, files).readFile(CollectionItemID(itemID));
}

std::set<std::string> SyncDevice::photoFiles()
{
    std::set<std::string> files;
    // Before the first photo is saved the folder does not exist. With the error code the iterator
    // is then simply at its end and the set stays empty, where the other overload would throw.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(m_folder.path() / "Images" / "Collection", error)) {
        if (entry.is_regular_file()) {
            files.insert(std::filesystem::relative(entry.path(), m_folder.path()).generic_string());
        }
    }
    return files;
}

void SyncDevice::editPurchasePrice(const std::string& itemID, int price)
{
    CollectionStore collection(*m_database);
    auto item = collection.collectionItem(CollectionItemID(itemID));
    ASSERT_TRUE(item.has_value());
    item->purchasePrice = Decimal(price);
    item->purchaseCurrency = "EUR";
    // The copy keeps the updatedAt it was read with, unlike in editNotes, which sets a new one.
    collection.updateCollectionItem(*item, {.enqueueSync = true, .recordsActivity = false});
}

std::optional<std::vector<std::uint8_t>> SyncDevice::changeToken()
{
    return cloudState().syncState(CloudSyncCoordinator::collectionScope).serverChangeToken;
}

void SyncDevice::setChangeToken(const std::optional<std::vector<std::uint8_t>>& token)
{
    // The whole state is read, changed in one field and saved, so the account and the error fields
    // keep their values. A nullopt token leaves the device as one that has not read the feed yet.
    auto state = cloudState().syncState(CloudSyncCoordinator::collectionScope);
    state.serverChangeToken = token;
    cloudState().saveSyncState(state);
}

void SyncDevice::editNotes(const std::string& itemID, const std::string& notes)
{
    // The new time goes through its ISO 8601 text and back, so it has no more precision than that
    // text can hold.
    CollectionStore collection(*m_database);
    auto item = collection.collectionItem(CollectionItemID(itemID));
    ASSERT_TRUE(item.has_value());
    item->notes = notes;
    // Stamped as the application's edits stamp a copy.
    item->updatedAt = *ISO8601::date(ISO8601::nowString());
    collection.updateCollectionItem(*item, {.enqueueSync = true, .recordsActivity = false});
}

void SyncDevice::deleteCopy(const std::string& itemID)
{
    // The photo file it leaves goes too, as the copy's page deletes it.
    if (const auto left = CollectionStore(*m_database)
                              .deleteCollectionItem(CollectionItemID(itemID), true, CollectionActivitySource::manual)) {
        // Reached only when the deletion hands back a photo that was left behind; a copy without
        // one has no file to remove.
        LocalImageStore(m_folder.path()).removeCollectionPhotos({*left});
    }
}

std::int64_t SyncDevice::openConflicts(const std::string& type)
{
    return m_database
        ->queryOne(
            "SELECT COUNT(*) FROM sync_conflicts WHERE resolution = 'unresolved' AND conflict_type = ?;",
            [&](SQLiteStatement& statement) { statement.bind(type, 1); },
            [](SQLiteStatement& row) { return row.int64(0); })
        .value_or(0);
}

std::optional<std::string> SyncDevice::text(const std::string& sql)
{
    // The query gives an optional in an optional: no row at all and a row with NULL both come out
    // as nullopt, so a test cannot tell them apart here.
    return m_database->queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
}

std::string SyncDevice::lastRunResult()
{
    // Two runs can start at the same stored time, so the rowid decides which is the later one.
    // Without any run the result is an empty string.
    return text("SELECT result FROM sync_runs ORDER BY started_at DESC, rowid DESC LIMIT 1;").value_or("");
}

std::int64_t SyncDevice::openOutboxRows()
{
    // Rows that are pending, in flight, failed or blocked all count as open; only acknowledged
    // ones do not.
    return scalar("SELECT COUNT(*) FROM sync_outbox WHERE status != 'acknowledged';");
}

HTTPHeader adminAuthorization(const CouchTestServer& server, const std::string& database)
{
    return {"Authorization", CouchPersonalSyncProvider::basicAuthorization(
                                 {server.url(), server.username(), server.password(), database})};
}

} // namespace tessavane::testing

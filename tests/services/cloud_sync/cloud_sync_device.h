#pragma once

#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "support/couch_test_server.h"
#include "support/test_environment.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane::testing {

// The transport of a test device: the real one, with the document counts of every _bulk_docs request it sent.
class RecordingTransport : public HTTPTransport {
public:
    HTTPResponse send(const HTTPRequest& request, const CancellationToken& cancellation = {}) override;
    HTTPResponse download(const HTTPRequest& request, const std::filesystem::path& destination,
                          const HTTPProgressHandler& progress = {},
                          const CancellationToken& cancellation = {}) override;
    HTTPResponse stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                        const CancellationToken& cancellation = {}) override;

    std::vector<std::size_t> bulkDocsSizes() const;
    // Documents a _bulk_docs answer refused as conflicting.
    std::size_t conflictAnswers() const;
    // Requests sent with the method to a URL ending with `path` (its query left out).
    std::size_t requests(std::string_view method, std::string_view path) const;
    void clear();

private:
    void record(const HTTPRequest& request);
    void countConflicts(const HTTPRequest& request, const std::string& answer);

    CurlHTTPTransport m_transport;
    mutable std::mutex m_mutex;
    std::vector<std::size_t> m_bulkDocsSizes;
    std::vector<std::pair<std::string, std::string>> m_requests;
    std::size_t m_conflicts = 0;
};

// One installation: its own SQLite file with the small catalog and no personal data, the CouchDB provider logged in
// to the test server's database, and the coordinator; cloud sync switched on.
class SyncDevice {
public:
    SyncDevice(const CouchTestServer& server, std::string database);

    SQLiteDatabase& db() { return *m_database; }
    CloudSyncCoordinator& coordinator() { return *m_coordinator; }
    CouchPersonalSyncProvider& provider() { return *m_provider; }
    RecordingTransport& transport() { return *m_transport; }
    CollectionSyncRecordStore store() { return CollectionSyncRecordStore(*m_database); }
    SyncOutboxStore outbox() { return SyncOutboxStore(*m_database); }
    CloudSyncStateStore cloudState() { return CloudSyncStateStore(*m_database); }

    // Closes everything and opens the same file again with a new provider and coordinator.
    void restart();
    // The account's server address changed to another server (the same database name and user), as the account
    // card saves it: the running provider reads the new login at its next call.
    void moveTo(const CouchTestServer& server);

    // Copies "item-<n>" of the catalog's cards, queued for sync as an edit would.
    void addCopies(int first, int count);
    // The first `count` copies in the catalog's main location alone: its one other location would travel beside them.
    void startWithCopies(int count);
    // A copy "item-<n>" added as the user adds one, queued for sync at once.
    void addCopyByHand(int index);
    // The copy's photo stored as the photo view stores one (its file under the storage root, its image row, the
    // copy naming it); returns the image's id.
    std::string attachPhoto(const std::string& itemID, const std::vector<std::uint8_t>& bytes);
    // The copy's photo saved, replaced, removed and read as the copy's page does it, through the photo service.
    void savePhoto(const std::string& itemID, const std::vector<std::uint8_t>& bytes);
    void removePhoto(const std::string& itemID);
    std::optional<std::vector<std::uint8_t>> photoOf(const std::string& itemID);
    // The files under the storage root's collection photos, relative to the root.
    std::set<std::string> photoFiles();
    void editNotes(const std::string& itemID, const std::string& notes);
    void editPurchasePrice(const std::string& itemID, int price);
    std::optional<std::vector<std::uint8_t>> changeToken();
    void setChangeToken(const std::optional<std::vector<std::uint8_t>>& token);
    // Removes the copy as the user would, queued for sync.
    void deleteCopy(const std::string& itemID);
    std::int64_t copies() { return scalar("SELECT COUNT(*) FROM collection_items;"); }
    std::int64_t openConflicts(const std::string& type);
    std::int64_t scalar(const std::string& sql) { return m_database->scalarInt(sql); }
    std::optional<std::string> text(const std::string& sql);

    std::string lastRunResult();
    std::int64_t openOutboxRows();

private:
    void build();

    std::string m_databaseName;
    // Read by the provider at every call, as the settings are.
    std::shared_ptr<CouchSyncLogin> m_login;
    TemporaryDirectory m_folder;
    NotificationCenter m_notifications;
    std::shared_ptr<RecordingTransport> m_transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<CouchPersonalSyncProvider> m_provider;
    std::unique_ptr<CloudSyncCoordinator> m_coordinator;
};

// A suite sharing one server whose tests make their installations on first use, each syncing with the test's own
// fresh database.
class SyncDevicesTest : public SharedCouchServerTest<> {
protected:
    SyncDevice& device(std::size_t index)
    {
        while (devices.size() <= index) {
            devices.push_back(std::make_unique<SyncDevice>(*server, database));
        }
        return *devices[index];
    }

    std::string database = CouchTestServer::freshDatabaseName();
    std::vector<std::unique_ptr<SyncDevice>> devices;
};

// The administrator's Authorization header for the server's database, as another client of the server sends it.
HTTPHeader adminAuthorization(const CouchTestServer& server, const std::string& database);

} // namespace tessavane::testing

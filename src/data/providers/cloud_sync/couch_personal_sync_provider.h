#pragma once

#include "data/providers/cloud_sync/cloud_provider_error.h"
#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/concurrency/cancellable_wait.h"
#include "foundation/json/json_array_stream.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/http_transport.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Where and as whom cloud sync logs in: the settings "cloud_sync_server_url", "cloud_sync_username" and
// "cloud_sync_database", and the keychain entry "cloud_sync.password".
struct CouchSyncLogin {
    static constexpr std::string_view serverURLKey = "cloud_sync_server_url";
    static constexpr std::string_view usernameKey = "cloud_sync_username";
    static constexpr std::string_view databaseKey = "cloud_sync_database";
    static constexpr std::string_view passwordAccount = "cloud_sync.password";
    static constexpr std::string_view defaultDatabase = "tessavane_collection";

    std::string serverURL;
    std::string username;
    std::string password;
    std::string database = std::string(defaultDatabase);

    // An https server, or http to this machine only (127.0.0.0/8, localhost, [::1]), without credentials or query
    // in the URL; a database name of lower-case letters, digits, "_" and "-" starting with a letter.
    bool isUsable() const;
};

// The private cloud database over the CouchDB replication protocol. The user's database is the record zone (the
// login creates and deletes it, as the administrator of a self-hosted server), a document per record with its
// revision as the change tag and its image as the attachment "imageAsset", the `_changes` feed as the change feed.
// Server answers map once onto the cloud error codes. The revision of each saved or fetched document is kept in the
// entity's sync metadata, so an update after a restart carries it. While change rows of this process's own saves are
// still to come, a page of the feed is read without documents and only the documents of the others are read after
// it: what the server acknowledged is not read back. So is a page too large with its documents, and a document too
// large for one answer alone is set aside by name with its size. Answers are read as they arrive, row by row and
// within maximumAnswerBytes, every member type-checked before it is read; a change row that cannot be read is set
// aside by name with its reason instead of failing its page.
class CouchPersonalSyncProvider : public PersonalSyncProvider {
public:
    // The login, read again at every call (none: no account).
    using LoginSource = std::function<std::optional<CouchSyncLogin>()>;

    struct Options {
        LoginSource login;
        std::shared_ptr<HTTPTransport> transport;
        // The entity metadata keeping each record's revision; none keeps them in memory only.
        std::shared_ptr<SQLiteDatabase> database;
        // Images are attached only from files below its personal image folders.
        std::optional<std::filesystem::path> storageRoot;
        // The wait before a busy zone is saved again (the server's Retry-After, at most 120 s); the system's when none.
        std::shared_ptr<CancellableWait> wait;
        // Documents per change-feed page, asked for with the feed's "limit"; fewer for a page that would not fit in
        // one answer, ten times as many rows for a page read without its documents.
        int changesPageSize = 500;
        // The longest any request waits for its whole answer, the account check's among them; a server silent that
        // long is not answering.
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(120);
    };

    static constexpr std::string_view metadataDocumentID = "TessavaneCloudMetadata";
    static constexpr std::string_view imageAttachmentName = "imageAsset";
    static constexpr std::size_t pushBatchSize = 100;
    // Larger image files travel without their bytes.
    static constexpr std::uint64_t maximumAssetBytes = 32ull * 1024 * 1024;
    // The most of one answer (a page of changes, a lookup) read, never held whole: a larger one is asked again in
    // smaller parts, and a document larger alone is set aside by name with its size.
    static constexpr std::uint64_t maximumAnswerBytes = 16ull * 1024 * 1024;
    // What one document or change row may build once read.
    static constexpr std::size_t maximumRowBytes = 4u * 1024 * 1024;
    // The most saves whose change rows are awaited at once; past it, a save's row is read with its document.
    static constexpr std::size_t maximumAwaitedSaves = 100'000;

    explicit CouchPersonalSyncProvider(Options options);

    // Waits as any request does; a server that does not answer, or answers with a failure of its own, throws that
    // failure as any request would: neither says anything of the account.
    CloudAccountState accountState(const CancellationToken& cancellation = {}) override;
    CloudAccountState accountStateWithin(std::chrono::milliseconds longest,
                                         const CancellationToken& cancellation = {}) override;
    std::optional<std::string> currentAccountID(const CancellationToken& cancellation = {}) override;
    void ensureZone(const CancellationToken& cancellation = {}) override;
    PersonalSyncPushResult push(const std::vector<PersonalSyncRecord>& records,
                                const CancellationToken& cancellation = {}) override;
    // The documents encoded ahead, with the revisions known now; the push sends them when those still hold.
    std::unique_ptr<PreparedPersonalSyncPush> preparePush(std::vector<PersonalSyncRecord> records) const override;
    PersonalSyncPushResult pushPrepared(const PreparedPersonalSyncPush& prepared,
                                        const CancellationToken& cancellation = {}) override;
    void storePushedState() override;
    PersonalSyncFetch fetchChanges(const std::optional<std::vector<std::uint8_t>>& token,
                                   const CancellationToken& cancellation = {}) override;
    PersonalSyncCollectionSnapshot fetchCollectionSnapshot(const CancellationToken& cancellation = {}) override;
    void readCollectionSnapshot(const SnapshotPageHandler& page, const std::function<void()>& restarted,
                                const CancellationToken& cancellation = {}) override;
    PersonalSyncRecordLookup fetchRecords(const std::vector<std::string>& recordNames,
                                          const CancellationToken& cancellation = {}) override;
    std::optional<std::vector<std::uint8_t>> fetchAsset(const std::string& recordName,
                                                        const CancellationToken& cancellation = {}) override;
    void deleteAllPersonalData(const CancellationToken& cancellation = {}) override;
    // The login's server and database while it is usable, so no address that carries a name or a query is shown.
    PersonalSyncServer server() const override;

    // A document read: its record, or why it holds none ("ignored" for the metadata and design documents).
    struct DocumentReading {
        std::optional<PersonalSyncRecord> record;
        std::string problem;
        bool ignored = false;
    };
    static DocumentReading readDocument(const nlohmann::json& document);
    // The record a document holds; none for the metadata document, a design document or one that cannot be read.
    static std::optional<PersonalSyncRecord> decode(const nlohmann::json& document);
    // The "Authorization" header value of the login.
    static std::string basicAuthorization(const CouchSyncLogin& login);

private:
    CouchSyncLogin requireLogin() const;
    CloudAccountState checkAccount(std::optional<std::chrono::milliseconds> longest,
                                   const CancellationToken& cancellation);
    struct Exchange {
        std::string method = "GET";
        std::string path;
        std::string body;
        // None: the provider's requestTimeout.
        std::optional<std::chrono::milliseconds> totalTimeout;
        std::uint64_t maximumBodyBytes = maximumAnswerBytes;
    };
    HTTPRequest request(const CouchSyncLogin& login, Exchange exchange) const;
    // One request to the server. A transport failure throws a URL-loading CloudProviderError mapped as a sync error,
    // a cancelled one CancellationError.
    HTTPResponse send(const CouchSyncLogin& login, Exchange exchange, const CancellationToken& cancellation) const;
    // A request whose 2xx answer is read as it arrives, the elements of one array going to the handlers; answers the
    // response (its body kept only when it is not 2xx) and, for a 2xx one, the document around the array. Throws
    // AnswerTooLarge past maximumAnswerBytes and UnreadableAnswer for a 2xx body that is not the expected JSON.
    struct StreamedAnswer {
        HTTPResponse response;
        nlohmann::json envelope;
    };
    struct AnswerTooLarge {};
    struct UnreadableAnswer {
        std::string reason;
    };
    StreamedAnswer streamArray(const CouchSyncLogin& login, Exchange exchange,
                               const JSONCoding::JSONArrayStream::Options& options,
                               const JSONCoding::JSONArrayStream::ElementHandler& onElement,
                               const JSONCoding::JSONArrayStream::RefusalHandler& onRefusal,
                               const CancellationToken& cancellation) const;
    std::string databasePath(const CouchSyncLogin& login) const;
    std::string documentPath(const CouchSyncLogin& login, std::string_view id) const;

    // ensureZone's work, answering the zone's generation and keeping it for the login.
    std::string ensureZoneGeneration(const CouchSyncLogin& login, const CancellationToken& cancellation);
    // The generation last ensured for this login, ensuring the zone only when none is kept: every pass ensures it
    // first, so its pushes and pages need not ask again.
    std::string zoneGeneration(const CouchSyncLogin& login, const CancellationToken& cancellation);
    void keepZone(const CouchSyncLogin& login, const std::string& generation);
    // After the server said the database is gone.
    void forgetZone() const;
    // Creates the database; one that exists already, also when its creation is refused, is the zone.
    void saveZoneWithRetry(const CouchSyncLogin& login, const CancellationToken& cancellation);
    bool databaseExists(const CouchSyncLogin& login, const CancellationToken& cancellation);
    std::string ensureMetadataRecord(const CouchSyncLogin& login, const CancellationToken& cancellation);

    struct SeenRevision {
        SyncEntityType type;
        std::string name;
        std::string revision;
    };

    // The document of a record; without a revision it is sent as a new document.
    nlohmann::json encode(const PersonalSyncRecord& record, const std::optional<std::string>& revision) const;
    // The revisions last seen of the records' documents in this generation of the zone, in their order: the stored
    // ones are read at once for all that this process has not seen, unless `readAhead` holds what they were when
    // the push was made ready. Only this provider stores revisions, each kept in memory first, so a revision this
    // process has not seen still reads as it did then.
    std::vector<std::optional<std::string>>
    knownRevisions(const std::vector<const PersonalSyncRecord*>& records, const std::string& generation,
                   const std::vector<std::optional<std::string>>* readAhead = nullptr) const;
    // Kept in memory and stored in one transaction, or with `storeLater` kept for storePushedState.
    void rememberRevisions(const std::vector<SeenRevision>& seen, const std::string& generation,
                           bool storeLater = false);
    // Drops from memory the revisions the database took as they are kept there.
    void forgetStored(const std::vector<SyncServerChangeTag>& tags, const std::set<std::string>& stored);
    // One `_bulk_docs` body encoded ahead, with the revisions it carries.
    struct EncodedBatch {
        std::vector<std::optional<std::string>> revisions;
        std::string body;
    };
    class EncodedPush;
    // The records the cloud takes, in their order.
    static std::vector<const PersonalSyncRecord*> cloudRecords(const std::vector<PersonalSyncRecord>& records,
                                                               bool logRefused);
    // The `_bulk_docs` body of the documents.
    std::string bulkBody(const std::vector<const PersonalSyncRecord*>& records,
                         const std::vector<std::optional<std::string>>& revisions) const;
    // push, sending the bodies encoded ahead (none: encodes every batch itself).
    PersonalSyncPushResult pushRecords(const std::vector<PersonalSyncRecord>& records, const EncodedPush* encoded,
                                       bool storeLater, const CancellationToken& cancellation);
    PersonalSyncPushResult pushBatch(const CouchSyncLogin& login, const std::string& generation,
                                     const std::vector<const PersonalSyncRecord*>& batch, const EncodedBatch* encoded,
                                     bool storeLater, const CancellationToken& cancellation);
    // The documents `_all_docs` holds for the names, each handed over as its row arrives with its key and its
    // document (null when the row has none, discarded when the row could not be read). An answer that runs over
    // its budget is asked again from its first row not read whole, so a row may come twice; a document larger alone
    // than an answer goes to `onTooLarge` (none: the lookup fails).
    using DocumentHandler = std::function<void(const std::string& key, const nlohmann::json& document)>;
    using TooLargeHandler = std::function<void(const std::string& key)>;
    void allDocuments(const CouchSyncLogin& login, const std::vector<std::string>& names,
                      const DocumentHandler& onDocument, const CancellationToken& cancellation,
                      const TooLargeHandler& onTooLarge = {}) const;
    // One page of the change feed after the token; `passOwnSaves` leaves out the rows of this process's saves.
    PersonalSyncFetch changesAfter(const std::optional<std::vector<std::uint8_t>>& token, bool passOwnSaves,
                                   const CancellationToken& cancellation);
    // One page of the change feed with at most `limit` rows; none when its answer is larger than one may be.
    // Without its documents, those of others' changes are read after it.
    std::optional<PersonalSyncFetch> changesPage(const CouchSyncLogin& login, const std::string& generation,
                                                 const std::string& since, int limit, bool passOwnSaves,
                                                 bool withDocuments, const CancellationToken& cancellation);
    // The document's size as the server tells it without sending it; none when it does not.
    std::optional<std::uint64_t> documentBytes(const CouchSyncLogin& login, const std::string& name,
                                               const CancellationToken& cancellation) const;
    // Why a document is set aside when it is larger than one answer may be, with its size when known.
    static std::string tooLargeReason(std::optional<std::uint64_t> bytes);
    // The records of the named documents, read into the page in the order of the names.
    void readChangedDocuments(const CouchSyncLogin& login, const std::vector<std::string>& names,
                              PersonalSyncFetch& page, const CancellationToken& cancellation) const;
    // Saves the server acknowledged, kept until their change rows are read.
    void awaitSaves(const std::vector<SeenRevision>& saved, const std::string& generation);
    bool awaitsSaves(const std::string& generation) const;
    // Whether the change row of `name` at `revision` is one of this process's saves; the name is no longer awaited.
    bool takeAwaitedSave(const std::string& name, const std::string& revision, const std::string& generation);
    std::optional<std::filesystem::path> attachableAsset(const PersonalSyncRecord& record) const;

    Options m_options;
    AppLogger m_log{AppLogCategory::cloudSync};
    // The revisions seen in this process and not stored yet (all of them without a database), by record name: the
    // stored ones cover the rest.
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_revisions;
    // Saves in m_revisions whose storing waits for storePushedState, each with its stored form of the revision.
    std::vector<SeenRevision> m_unstoredRevisions;
    // The saves whose change rows are still to come, of one generation of the zone: by the hash of the record's name,
    // the hash of the revision saved. Hashes, so a large upload's saves cost a few bytes each.
    std::string m_awaitedGeneration;
    std::unordered_map<std::uint64_t, std::uint64_t> m_awaitedSaves;
    struct KeptZone {
        std::string serverURL;
        std::string username;
        std::string database;
        std::string generation;
    };
    mutable std::optional<KeptZone> m_zone;
};

namespace CouchFailure {
// The cloud error for a server answer outside 2xx. `documentLevel` tells a missing document (unknownItem) from a
// missing database (zoneNotFound) when the answer does not name the database.
CloudProviderError fromResponse(const HTTPResponse& response, bool documentLevel);
// The cloud error of one document of a `_bulk_docs` answer.
CloudProviderError fromDocumentError(std::string_view error, std::string_view reason);
} // namespace CouchFailure

} // namespace tessavane

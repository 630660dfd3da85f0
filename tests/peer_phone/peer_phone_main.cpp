// The phone role of the peer link as a program of its own, so tests can run the desktop and the phone as two
// processes on 127.0.0.1. It reads commands from standard input and writes what happens to standard output, one
// line each:
//
//   ready fingerprint=<fp> udp=<port> tcp=<port>
//   state <case>                   whenever the session's state changes
//   code <six digits>              when a pairing waits for this side's user
//   connected <fp> / peer-disconnected
//   collection-message <json> / collection-file <uuid> <sha256> / collection-file-failed <uuid>
//   collection-record <type> <name> updatedAt=<text> byteCount=<n|-> mimeType=<text|->   for each record of a
//                                  received batch file, before its collection-file line
//   sent <uuid> ok|failed <error>
//   trusted <count> [<fp> ...]
//   log <message>                  every line the link logs
//
// With --catalog <database>, the phone also holds a catalog and receives the desktop's snapshots:
//   catalog-offer <fingerprint>    when the desktop offers a snapshot
//   catalog-stage <stage> / catalog-progress <tenths> / catalog-error <code>
//   catalog-imported <fingerprint> <transport>
// With --freeze-resource <share> as well, the phone stops whole (SIGSTOP) once it holds that share of an offered
// snapshot coming as a resource, after saying so, so that a test can kill it there however loaded the machine is:
//   catalog-frozen <bytes held>
//
// With --collection <database>, the phone also holds a collection (its photos under <storage>/root) and syncs it:
//   collection-phase <phase> / collection-error <code>
// With --disconnect-after-complete 1 as well, the phone closes the link as soon as it has sent its completion.
//
// Commands: accept, reject, disconnect, trusted, send-camera <json>, send-collection <json>,
// send-collection-file <path> <uuid>,
// catalog-accept, catalog-reject, catalog-push <version> (the phone's catalog sent unasked; "catalog-pushed" once its
// file is delivered), collection-sync, quit.

#include "data/database/sqlite_database.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_coding.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "models/peer_link/peer_link_envelope.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/feedback/executor_timer_source.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace tessavane;

std::mutex outputMutex;

void say(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

// What a test checks of each record the desktop sent: its dates and the facts of its image.
void sayBatchRecords(const std::filesystem::path& file)
{
    try {
        const auto bytes = readFileContents(file);
        const auto batch = JSONCoding::parse(bytes.value_or(""));
        for (const auto& record : batch.at("records")) {
            const auto asset = record.value("asset", nlohmann::json::object());
            const auto fields = record.value("fields", nlohmann::json::object());
            const auto byteCount = asset.value("byteCount", std::int64_t{-1});
            say("collection-record " + record.value("recordType", std::string("-")) + " " +
                record.value("recordName", std::string("-")) +
                " updatedAt=" + record.value("updatedAt", std::string("-")) +
                " byteCount=" + (byteCount < 0 ? std::string("-") : std::to_string(byteCount)) +
                " mimeType=" + fields.value("mimeType", std::string("-")));
        }
    } catch (const std::exception& error) {
        say(std::string("collection-batch-unreadable ") + error.what());
    }
}

class PrintingCollectionHandler final : public LocalCollectionPeerEventHandling {
public:
    void handlePeerConnected() override { say("peer-connected"); }
    void handlePeerDisconnected() override { say("peer-disconnected"); }
    void handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope) override
    {
        say("collection-message " + JSONCoding::encodeToString(encode(envelope)));
    }
    void handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL) override
    {
        if (fileURL.extension() == ".json") {
            sayBatchRecords(fileURL);
        }
        say("collection-file " + transferID.uuidString() + " " + Checksum::sha256File(fileURL));
    }
    void handleCollectionFileFailed(const UUID& transferID) override
    {
        say("collection-file-failed " + transferID.uuidString());
    }
};

// Said by the handler below, which may only write.
char frozenLine[64];
std::size_t frozenLineLength = 0;

void freezeAtFileSizeLimit(int)
{
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, frozenLine, frozenLineLength);
    ::raise(SIGSTOP);
}

// A resource is written to its partial file by the link's own thread, ahead of any event the executor sees: the file
// size limit stops that thread in the very write that would pass the share. No other file of the phone comes near it.
void freezeResourceAt(std::int64_t bytes)
{
    const auto line = "catalog-frozen " + std::to_string(bytes) + "\n";
    frozenLineLength = line.copy(frozenLine, sizeof(frozenLine));
    struct sigaction action {};
    action.sa_handler = freezeAtFileSizeLimit;
    ::sigaction(SIGXFSZ, &action, nullptr);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::map<std::string, std::string> parseArguments(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int index = 1; index + 1 < argc; index += 2) {
        options[argv[index]] = argv[index + 1];
    }
    return options;
}

std::uint16_t portOption(const std::map<std::string, std::string>& options, const std::string& name)
{
    const auto found = options.find(name);
    return found == options.end() ? 0 : static_cast<std::uint16_t>(std::stoi(found->second));
}

// The phone's catalog and the services that receive a snapshot into it, printing what the user would see.
class PhoneCatalog {
public:
    PhoneCatalog(const std::filesystem::path& path, SerialExecutor& executor, TimerSource& timers,
                 std::filesystem::path temporaryFolder, std::optional<double> resourceFreezeShare)
        : m_database(path)
        , m_executor(executor)
        , m_timers(timers)
        , m_temporaryFolder(std::move(temporaryFolder))
        , m_resourceFreezeShare(resourceFreezeShare)
    {
        m_database.open();
        m_database.ensureSchema("1.0.0");
        // What a receive killed part-way left behind goes at start-up.
        CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(path.parent_path());
    }

    std::shared_ptr<CatalogPeerSession> makeSession(PeerLinkSession& session, const std::filesystem::path& folder)
    {
        m_peer = std::make_shared<CatalogPeerSession>(
            session, m_snapshots, m_importer, m_database, folder, [] { return true; },
            [this](const CatalogManifest& manifest) {
                say("catalog-imported " + manifest.contentFingerprint + " " +
                    (m_peer->lastTransport() == CatalogSnapshotTransport::chunks ? "chunks" : "resource"));
            },
            CatalogPeerSession::Environment{m_executor, m_timers, [](std::function<void()> job) { job(); },
                                            m_temporaryFolder});
        m_peer->addObserver([this] { report(); });
        return m_peer;
    }

    void answerOffer(bool accept)
    {
        CatalogSyncEnvelope answer;
        answer.kind =
            accept ? CatalogSyncMessageKind::catalogSnapshotAccept : CatalogSyncMessageKind::catalogSnapshotReject;
        answer.sentAt = std::chrono::system_clock::now();
        m_link->sendCatalog(answer);
    }

    void setLink(PeerLinkTransport& link) { m_link = &link; }

    // Sends this phone's sealed catalog under `version` on its own, as any phone may: begin, the file, end, without
    // an offer and without being asked.
    void pushUnasked(const std::string& version, const std::filesystem::path& folder)
    {
        const auto sealed = m_snapshots.prepareSnapshot(m_database, folder, "tcgdex");
        auto begin = snapshotBeginOf(sealed.manifest, UUID::random(), true);
        begin.catalogVersion = version;
        const auto end = snapshotEndOf(begin);
        const auto transfer = begin.transferID;
        m_link->sendCatalog(CatalogSyncEnvelopes::snapshotBegin(begin));
        m_link->sendCatalogFile(sealed.url, transfer, [link = m_link, end](std::exception_ptr failure) {
            if (!failure) {
                link->sendCatalog(CatalogSyncEnvelopes::snapshotEnd(end));
                say("catalog-pushed");
            }
        });
    }

private:
    void report()
    {
        const auto& offer = m_peer->pendingIncomingOffer();
        if (offer && offer != m_lastOffer) {
            // Before the offer is told: the data comes only once the test has answered it.
            if (m_resourceFreezeShare) {
                freezeResourceAt(
                    static_cast<std::int64_t>(*m_resourceFreezeShare * static_cast<double>(offer->databaseSize)));
            }
            say("catalog-offer " + offer->contentFingerprint);
        }
        m_lastOffer = offer;
        const auto& progress = m_peer->transferProgress();
        if (progress.stage != m_lastStage) {
            m_lastStage = progress.stage;
            say("catalog-stage " + progress.stage);
        }
        const int tenths = progress.stage == "transfer" ? static_cast<int>(progress.fraction * 10) : -1;
        if (tenths != m_lastTenths) {
            m_lastTenths = tenths;
            if (tenths >= 0) {
                say("catalog-progress " + std::to_string(tenths));
            }
        }
        if (m_peer->lastError() != m_lastError) {
            m_lastError = m_peer->lastError();
            if (m_lastError) {
                say("catalog-error " + std::string(toString(m_lastError->failureCode())));
            }
        }
    }

    SQLiteDatabase m_database;
    SerialExecutor& m_executor;
    TimerSource& m_timers;
    std::filesystem::path m_temporaryFolder;
    std::optional<double> m_resourceFreezeShare;
    CatalogSnapshotService m_snapshots{m_timers, [](std::function<void()> job) { job(); }};
    CatalogImportService m_importer{{}, NotificationCenter::shared()};
    std::shared_ptr<CatalogPeerSession> m_peer;
    PeerLinkTransport* m_link = nullptr;
    std::optional<CatalogManifest> m_lastOffer;
    std::string m_lastStage;
    int m_lastTenths = -1;
    std::optional<CatalogSyncError> m_lastError;
};

// The phone's collection and its sync session, printing the phase and the failure the user would see.
class PhoneCollection {
public:
    PhoneCollection(const std::filesystem::path& path, std::filesystem::path root, SerialExecutor& executor,
                    TimerSource& timers)
        : m_database(path)
        , m_root(std::move(root))
        , m_executor(executor)
        , m_timers(timers)
    {
        m_database.open();
        m_database.ensureSchema("1.0.0");
        m_images =
            ImageCacheManager::create({.rootURL = m_root,
                                       .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(),
                                                                              std::chrono::milliseconds(0))});
    }

    std::shared_ptr<LocalCollectionPeerSession> makeSession(PeerLinkSession& session, const std::string& name)
    {
        m_peer = LocalCollectionPeerSession::create(session, m_database, *m_images, m_root, [name] { return name; },
                                                    {m_executor, m_timers, m_background.runner()});
        m_peer->addObserver([this] { report(); });
        return m_peer;
    }

    void sync() { m_peer->syncNow(); }

private:
    void report()
    {
        const auto phase = std::string(toString(m_peer->sessionPhase()));
        if (phase != m_lastPhase) {
            m_lastPhase = phase;
            say("collection-phase " + phase);
        }
        if (m_peer->lastError() != m_lastError) {
            m_lastError = m_peer->lastError();
            if (m_lastError) {
                say("collection-error " + std::string(toString(m_lastError->failureCode())));
            }
        }
    }

    SQLiteDatabase m_database;
    std::filesystem::path m_root;
    SerialExecutor& m_executor;
    TimerSource& m_timers;
    std::shared_ptr<ImageCacheManager> m_images;
    std::shared_ptr<LocalCollectionPeerSession> m_peer;
    std::string m_lastPhase = "idle";
    std::optional<LocalCollectionSyncError> m_lastError;
    // The database work, as the application's thread pool would take it: off the executor that keeps the link alive.
    BackgroundJobThread m_background;
};

} // namespace

int main(int argc, char** argv)
{
    auto options = parseArguments(argc, argv);
    const std::filesystem::path storage = options["--storage"];
    const auto name = options.count("--name") ? options["--name"] : std::string("Test Phone");

    AppLogger::setStandardErrorEnabled(false);
    AppLogger::addObserver([](const AppLogRecord& record) { say("log " + record.message); });

    SerialTaskQueue executor;
    ExecutorTimerSource timers(executor);
    PreferenceStore defaults(storage / "defaults.json");
    PeerLinkConfiguration configuration;
    configuration.bindAddress = "127.0.0.1";
    configuration.targetAddress = "127.0.0.1";
    configuration.browsePort = portOption(options, "--browse-port");
    configuration.advertisePort = portOption(options, "--advertise-port");
    configuration.announceInterval = std::chrono::milliseconds(500);

    auto transport = std::make_unique<TLSPeerLinkTransport>(
        name, TLSPeerLinkTransport::Dependencies{executor, timers, PeerIdentity::loadOrCreate(storage / "PeerLink"),
                                                 PeerLinkFolders::prepareTemporaryFolder(storage), configuration});
    auto* link = transport.get();
    LocalPeerRuntime runtime({executor, timers, nullptr, nullptr});
    auto handler = std::make_shared<PrintingCollectionHandler>();

    std::unique_ptr<PhoneCatalog> catalog;
    if (options.count("--catalog")) {
        const std::filesystem::path database = options["--catalog"];
        catalog = std::make_unique<PhoneCatalog>(
            database, executor, timers, PeerLinkFolders::prepareTemporaryFolder(storage),
            options.count("--freeze-resource") ? std::optional(std::stod(options["--freeze-resource"])) : std::nullopt);
        catalog->setLink(*link);
        LocalPeerRuntime::Acquisition catalogAcquisition;
        catalogAcquisition.client = LocalPeerRuntime::Client::catalog;
        catalogAcquisition.role = PeerLinkRole::phone;
        catalogAcquisition.displayName = name;
        catalogAcquisition.transport = std::move(transport);
        catalogAcquisition.trustedPeers = std::make_unique<PeerLinkTrustedPeersStore>(defaults);
        catalogAcquisition.directory = database.parent_path();
        catalogAcquisition.startsTransport = false;
        catalogAcquisition.makeCatalogSession = [&catalog](PeerLinkSession& session,
                                                           const std::filesystem::path& folder) {
            return catalog->makeSession(session, folder);
        };
        runtime.acquire(std::move(catalogAcquisition));
    }

    std::unique_ptr<PhoneCollection> collection;
    if (options.count("--collection")) {
        collection = std::make_unique<PhoneCollection>(options["--collection"], storage / "root", executor, timers);
    }

    LocalPeerRuntime::Acquisition acquisition;
    acquisition.client = LocalPeerRuntime::Client::collection;
    acquisition.role = PeerLinkRole::phone;
    acquisition.displayName = name;
    acquisition.transport = std::move(transport);
    acquisition.trustedPeers = std::make_unique<PeerLinkTrustedPeersStore>(defaults);
    acquisition.directory = storage / "collection";
    acquisition.makeCollectionSession =
        [handler, &collection,
         name](PeerLinkSession& session,
               const std::filesystem::path&) -> std::shared_ptr<LocalCollectionPeerEventHandling> {
        if (collection) {
            return collection->makeSession(session, name);
        }
        return handler;
    };
    auto& session = runtime.acquire(std::move(acquisition));
    if (options.count("--disconnect-after-complete")) {
        AppLogger::addObserver([&executor, &session](const AppLogRecord& record) {
            if (record.message.find("] ACK SENT") != std::string::npos) {
                executor.post([&session] { session.disconnectPeer(); });
            }
        });
    }
    if (catalog) {
        session.start(false);
    }

    std::string lastState;
    std::optional<std::string> lastCode;
    std::optional<std::string> lastConnected;
    session.addObserver([&] {
        const auto state = std::string(toString(session.state().value));
        if (state != lastState) {
            lastState = state;
            say("state " + state);
        }
        if (session.pairingCode() != lastCode) {
            lastCode = session.pairingCode();
            if (lastCode) {
                say("code " + *lastCode);
            }
        }
        const auto connected = session.isConnected() && session.connectedPeer()
                                   ? std::optional(session.connectedPeer()->id.rawValue)
                                   : std::nullopt;
        if (connected != lastConnected) {
            lastConnected = connected;
            if (connected) {
                say("connected " + *connected);
            }
        }
    });
    executor.runPending();
    say("ready fingerprint=" + link->identity().fingerprint + " udp=" + std::to_string(link->discoveryPort()) +
        " tcp=" + std::to_string(link->listenPort()));

    std::thread commands([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            executor.post([&, line] {
                std::istringstream words(line);
                std::string command;
                words >> command;
                if (command == "accept") {
                    session.acceptInvitation();
                } else if (command == "reject") {
                    session.rejectInvitation();
                } else if (command == "disconnect") {
                    session.disconnectPeer();
                } else if (command == "trusted") {
                    std::string listed = "trusted " + std::to_string(session.trustedPeers().trusted().size());
                    for (const auto& entry : session.trustedPeers().trusted()) {
                        listed += " " + entry.fingerprint;
                    }
                    say(listed);
                } else if (command == "send-collection") {
                    std::string json;
                    std::getline(words, json);
                    try {
                        link->sendCollection(decodeLocalCollectionSyncEnvelope(JSONCoding::parse(json)));
                    } catch (const std::exception& error) {
                        say(std::string("send-failed ") + error.what());
                    }
                } else if (command == "send-camera") {
                    // A camera envelope as given, of any version: a newer phone's greeting among them.
                    std::string json;
                    std::getline(words, json);
                    try {
                        link->send(decodePeerLinkEnvelope(JSONCoding::parse(json)));
                    } catch (const std::exception& error) {
                        say(std::string("send-failed ") + error.what());
                    }
                } else if (command == "send-collection-file") {
                    std::string path;
                    std::string id;
                    words >> path >> id;
                    const auto transfer = UUID::fromString(id).value_or(UUID::random());
                    link->sendCollectionFile(path, transfer, [transfer](std::exception_ptr error) {
                        if (!error) {
                            say("sent " + transfer.uuidString() + " ok");
                            return;
                        }
                        try {
                            std::rethrow_exception(error);
                        } catch (const std::exception& failure) {
                            say("sent " + transfer.uuidString() + " failed " + failure.what());
                        }
                    });
                } else if (catalog && (command == "catalog-accept" || command == "catalog-reject")) {
                    try {
                        catalog->answerOffer(command == "catalog-accept");
                    } catch (const std::exception& error) {
                        say(std::string("send-failed ") + error.what());
                    }
                } else if (catalog && command == "catalog-push") {
                    std::string version;
                    words >> version;
                    try {
                        catalog->pushUnasked(version, storage / "sealed");
                    } catch (const std::exception& error) {
                        say(std::string("send-failed ") + error.what());
                    }
                } else if (collection && command == "collection-sync") {
                    collection->sync();
                } else if (command == "quit") {
                    executor.stop();
                }
            });
        }
        executor.post([&] { executor.stop(); });
    });
    executor.runUntilStopped();
    runtime.stop();
    // Standard input may still be open; the reader thread must not outlive what it posts to.
    commands.detach();
    std::fflush(stdout);
    std::_Exit(0);
}

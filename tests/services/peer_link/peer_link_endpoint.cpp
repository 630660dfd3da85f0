/*
 * Runs one end of the link on its own executor thread and records what its session hands over. The
 * constructor starts the thread first, then builds transport, trust store and session on it
 * through `call`; the destructor takes the session down the same way before it stops the thread.
 * Handler events are stored under a mutex and read back as copies, so a test can look at them from
 * its own thread while the link goes on working.
 */
#include "peer_link_endpoint.h"

#include "foundation/checksum/checksum.h"

namespace tessavane::testing {

void RecordingCollectionHandler::handlePeerConnected()
{
    std::lock_guard lock(m_mutex);
    ++m_connections;
}

void RecordingCollectionHandler::handlePeerDisconnected() {}

void RecordingCollectionHandler::handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back(encode(envelope));
}

void RecordingCollectionHandler::handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL)
{
    // Hashed before the lock is taken, so reading a big file does not hold up a test asking for
    // the records. The digest is of the file as it was handed over, whatever happens to it
    // afterwards.
    const auto sha = Checksum::sha256File(fileURL);
    std::lock_guard lock(m_mutex);
    m_files.push_back({transferID, fileURL, sha});
}

void RecordingCollectionHandler::handleCollectionFileFailed(const UUID& transferID)
{
    std::lock_guard lock(m_mutex);
    m_failures.push_back(transferID);
}

std::vector<nlohmann::json> RecordingCollectionHandler::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<RecordingCollectionHandler::ReceivedFile> RecordingCollectionHandler::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

std::vector<UUID> RecordingCollectionHandler::failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

int RecordingCollectionHandler::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

PeerLinkConfiguration PeerLinkEndpoint::loopbackConfiguration()
{
    PeerLinkConfiguration configuration;
    configuration.bindAddress = "127.0.0.1";
    configuration.targetAddress = "127.0.0.1";
    configuration.browsePort = 0;
    configuration.advertisePort = 0;
    configuration.listenPort = 0;
    configuration.announceInterval = std::chrono::milliseconds(500);
    return configuration;
}

// Members are set up in the order the class declares them: the temporary folder before the path
// taken from it, and the executor before the thread that runs it.
PeerLinkEndpoint::PeerLinkEndpoint(Options options)
    : m_storage(options.storage.value_or(m_root.path()))
    , m_thread([this] { m_executor.runUntilStopped(); })
    , m_defaults(std::make_unique<PreferenceStore>(m_storage / "defaults.json"))
    , m_identity(PeerIdentity::loadOrCreate(m_storage / "PeerLink"))
{
    TimerSource* timers = nullptr;
    if (options.manualClock) {
        m_manualTimers = std::make_unique<ManualTimerSource>();
        timers = m_manualTimers.get();
    } else {
        m_realTimers = std::make_unique<ExecutorTimerSource>(m_executor);
        timers = m_realTimers.get();
    }
    call([&] {
        auto transport = std::make_unique<TLSPeerLinkTransport>(
            options.name, TLSPeerLinkTransport::Dependencies{m_executor, *timers, m_identity,
                                                             PeerLinkFolders::prepareTemporaryFolder(m_storage),
                                                             options.configuration});
        // Plain pointers are kept because the session takes ownership below; they are good only as
        // long as the session lives.
        m_transport = transport.get();
        auto trusted = std::make_unique<PeerLinkTrustedPeersStore>(*m_defaults);
        m_trusted = trusted.get();
        m_session = std::make_unique<PeerLinkSession>(options.role, std::move(transport), options.name, nullptr,
                                                      std::move(trusted),
                                                      PeerLinkSession::Environment{m_executor, *timers, nullptr});
        m_session->setCollectionHandler(m_collection);
    });
}

PeerLinkEndpoint::~PeerLinkEndpoint()
{
    // The executor must still be running here, since `call` waits for its work to finish there.
    call([this] { m_session.reset(); });
    m_executor.stop();
    m_thread.join();
}

bool PeerLinkEndpoint::waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Asked before the clock is looked at, so even a zero timeout gets one try.
        if (call([&] { return predicate(); })) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PeerLinkEndpoint::advance(std::chrono::milliseconds duration)
{
    // Needs an endpoint made with `manualClock`; otherwise there are no manual timers to move.
    call([&] { m_manualTimers->advance(duration); });
}

} // namespace tessavane::testing

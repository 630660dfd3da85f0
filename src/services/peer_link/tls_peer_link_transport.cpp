/*
 * Finds phones through discovery datagrams, or announces this device and listens for it, and turns
 * invitations into peer connections that it watches until they close. Browsing fills m_knownPeers
 * from announcements and invite() dials the best address found there; advertising runs an accept
 * thread whose connections are posted to the executor for adopt(). The two modes exclude each
 * other, and starting either one first stops both. m_mutex guards the connections, the mode, the
 * known peers and the back-off, which several threads reach. Timer callbacks and posted work check
 * m_alive first, because stop() may have run before them.
 */
#include "services/peer_link/tls_peer_link_transport.h"

#include "foundation/concurrency/serial_executor.h"
#include "models/peer_link/peer_link_names.h"
#include "services/peer_link/peer_connection.h"
#include "services/peer_link/peer_link_local_network.h"
#include "services/peer_link/peer_link_traces.h"

#include <algorithm>
#include <poll.h>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

// A peer silent for this many announcements is lost.
constexpr int missedAnnouncementLimit = 3;

} // namespace

// The identity is moved into m_identity, and both TLS contexts are built from that member, so it
// has to be declared ahead of them: members are initialised in declaration order. In the same way
// m_staging must exist before m_stagingThread, which runs it from construction until stop().
TLSPeerLinkTransport::TLSPeerLinkTransport(const std::string& displayName, Dependencies dependencies)
    : m_executor(dependencies.executor)
    , m_timers(dependencies.timers)
    , m_identity(std::move(dependencies.identity))
    , m_configuration(std::move(dependencies.configuration))
    , m_temporaryFolder(dependencies.temporaryFolder)
    , m_folders(PeerLinkFolders::under(dependencies.temporaryFolder))
    , m_peerName(PeerLinkNames::peerName(displayName))
    , m_events(dependencies.executor)
    , m_serverTLS(PeerTLS::serverContext(m_identity))
    , m_clientTLS(PeerTLS::clientContext(m_identity))
    , m_stagingThread([this] { m_staging.runUntilStopped(); })
{
}

TLSPeerLinkTransport::~TLSPeerLinkTransport()
{
    // May follow an earlier stop(): the staging thread is then no longer joinable and the list of
    // connections is empty.
    stop();
}

// The order matters. m_alive goes false first, so a timer callback or posted adoption that runs
// later returns without touching the transport. The threads and sockets that feed in new work end
// next, and the connections are closed last.
void TLSPeerLinkTransport::stop()
{
    *m_alive = false;
    m_staging.stop();
    if (m_stagingThread.joinable()) {
        m_stagingThread.join();
    }
    m_discoveryTimer.reset();
    m_retryTimer.reset();
    m_pingTimers.clear();
    m_sendTimers.clear();
    m_discoverySocket.stop();
    stopListening();
    m_events.close();
    std::vector<std::shared_ptr<PeerConnection>> connections;
    {
        // The list is swapped out so that closing and joining happen without the lock. A
        // connection's thread may be inside noteInvitationOutcome() waiting for m_mutex, and
        // joining it with the lock held would never end.
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
        m_discovery = Discovery::idle;
    }
    for (const auto& connection : connections) {
        connection->suppressDisconnect();
        connection->close("stopped");
    }
    // Joined in a second pass: by now every connection has been told to close, so their threads
    // wind down side by side instead of one after another.
    for (const auto& connection : connections) {
        connection->join();
    }
}

bool TLSPeerLinkTransport::hasActivePeer() const
{
    return connectedConnection() != nullptr;
}

std::uint16_t TLSPeerLinkTransport::discoveryPort() const
{
    return m_discoverySocket.port();
}

std::uint16_t TLSPeerLinkTransport::listenPort() const
{
    // Read from the open socket, not from the configuration; 0 means that nothing is listening.
    // The announcements carry this value.
    return m_listener.isOpen() ? PeerSockets::localPort(m_listener.get()) : 0;
}

std::shared_ptr<PeerConnection> TLSPeerLinkTransport::connectedConnection() const
{
    std::lock_guard lock(m_mutex);
    for (const auto& connection : m_connections) {
        if (connection->isConnected()) {
            return connection;
        }
    }
    return nullptr;
}

std::shared_ptr<PeerConnection> TLSPeerLinkTransport::heldConnection(const PeerLinkPeerID& peer) const
{
    std::lock_guard lock(m_mutex);
    // Searched from the back because adopt() appends: if the same peer has two held invitations,
    // the newer one is answered.
    for (auto found = m_connections.rbegin(); found != m_connections.rend(); ++found) {
        const auto& connection = *found;
        const auto other = connection->peer();
        if (connection->phase() == PeerConnection::Phase::held && other && other->id == peer) {
            return connection;
        }
    }
    return nullptr;
}

// Takes a new connection into the list, starts it and begins its keep-alive. It takes m_mutex
// itself, so callers must have released it.
void TLSPeerLinkTransport::adopt(const std::shared_ptr<PeerConnection>& connection)
{
    {
        std::lock_guard lock(m_mutex);
        // Listed before it starts, so that whatever its thread sets off, such as admitInvitation()
        // for another connection, already finds it.
        m_connections.push_back(connection);
    }
    connection->start();
    scheduleKeepAlive(connection->number(), connection->receivedCount(), 0);
}

// Called through onClosed once a connection has ended: drops it from the list, cancels its
// keep-alive and waits for its thread.
void TLSPeerLinkTransport::forget(const std::shared_ptr<PeerConnection>& connection)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_connections, connection);
    }
    m_pingTimers.erase(connection->number());
    // Outside the lock, since the thread being waited for may itself need m_mutex to report an
    // invitation's outcome.
    connection->join();
}

// Sums over the connections listed now. A forgotten connection takes its count with it, so the
// total can fall between two calls.
std::uint64_t TLSPeerLinkTransport::receivedByteCount() const
{
    std::lock_guard lock(m_mutex);
    std::uint64_t total = 0;
    for (const auto& connection : m_connections) {
        total += connection->receivedCount();
    }
    return total;
}

// Sets one tick, not a repeating timer. The byte count and the silence so far travel in the
// callback, and keepAliveTick() passes new values on, so no other record is kept per connection.
// The weak pointer covers a transport already gone, the flag one that has been stopped.
void TLSPeerLinkTransport::scheduleKeepAlive(std::uint64_t number, std::uint64_t lastCount, int silentTicks)
{
    std::weak_ptr<bool> alive = m_alive;
    m_pingTimers[number] = m_timers.schedule(pingInterval, [this, alive, number, lastCount, silentTicks] {
        const auto living = alive.lock();
        if (living && *living) {
            keepAliveTick(number, lastCount, silentTicks);
        }
    });
}

// Each tick pings the peer and looks for bytes from it since the last one; a peer silent for the limit is dropped.
void TLSPeerLinkTransport::keepAliveTick(std::uint64_t number, std::uint64_t lastCount, int silentTicks)
{
    // The shared pointer keeps the connection alive after the lock is released, so that pinging or
    // closing it happens without m_mutex.
    std::shared_ptr<PeerConnection> connection;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& candidate : m_connections) {
            if (candidate->number() == number) {
                connection = candidate;
            }
        }
    }
    // A connection forgotten or closed since the last tick ends the chain here, as no further tick
    // is scheduled.
    if (!connection || !connection->isOpen()) {
        m_pingTimers.erase(number);
        return;
    }
    const auto count = connection->receivedCount();
    // Bytes seen since the last tick may have come right after it: silence is counted from that tick.
    const int silent = count == lastCount ? silentTicks + 1 : 1;
    // With a silenceLimit of three ping intervals, a tick that sees new bytes sets silent to 1,
    // the next two without any make it 2 and 3, and the third closes the connection. Any new byte
    // sets it back to 1.
    if (silent * pingInterval >= silenceLimit) {
        m_log.error("peer_link_peer_silent connection=" + std::to_string(number));
        m_pingTimers.erase(number);
        connection->close("silent");
        return;
    }
    connection->sendPing();
    scheduleKeepAlive(number, count, silent);
}

// Fills in what both sides share; the caller adds the address and either the accepted socket or
// the invited peer. The inviter is the TLS client and goes by the name given at construction, the
// invitee is the TLS server and goes by the name given to startAdvertising(). Runs on the accept
// thread as well as for invite().
PeerConnection::Setup TLSPeerLinkTransport::connectionSetup(PeerConnection::Side side)
{
    PeerConnection::Setup setup;
    setup.side = side;
    setup.localName = side == PeerConnection::Side::inviter ? m_peerName : m_advertisedName;
    setup.localFingerprint = m_identity.fingerprint;
    setup.tls = side == PeerConnection::Side::inviter ? m_clientTLS : m_serverTLS;
    setup.events = &m_events;
    setup.previewWire = &m_previewWire;
    setup.executor = &m_executor;
    setup.folders = {m_folders.partial, m_temporaryFolder};
    std::weak_ptr<bool> alive = m_alive;
    // Guarded by m_alive because the closing may be handled after stop(), which has by then taken
    // over the list and joins the connections itself.
    setup.onClosed = [this, alive](const std::shared_ptr<PeerConnection>& closed) {
        const auto living = alive.lock();
        if (living && *living) {
            forget(closed);
        }
    };
    // Every connection's thread ends before the transport goes (stop() joins them).
    setup.onInvitationOutcome = [this](const PeerConnection& connection, bool linked) {
        noteInvitationOutcome(connection, linked);
    };
    return setup;
}

void TLSPeerLinkTransport::logDiscoveryFailure(const PeerSocketError& error)
{
    const bool denied = PeerLinkLocalNetworkError::isDenied(error);
    // Domain and code form the key, and just the last one is remembered: the same error on every
    // announcement is logged once, while errors A, B, A give three lines.
    const auto key = error.domain + ":" + std::to_string(error.code);
    if (key == m_lastLoggedDiscoveryError) {
        return;
    }
    m_lastLoggedDiscoveryError = key;
    m_log.error(
        std::string(denied ? "remote_camera_local_network_denied domain=" : "remote_camera_discovery_failed domain=") +
        error.domain + " code=" + std::to_string(error.code) + " description=" + error.description + " underlying=-");
}

// Logs the failure and reports it to the session as denied local network access or as a plain
// disconnect. m_failedStarts counts the failures since discovery last started: the first is
// reported at once, later ones after discoveryRetryPause, and a successful start sets it back to
// 0.
void TLSPeerLinkTransport::emitDiscoveryFailure(const PeerSocketError& error)
{
    logDiscoveryFailure(error);
    const PeerLinkError failure = PeerLinkLocalNetworkError::isDenied(error) ? PeerLinkError::Kind::localNetworkDenied
                                                                             : PeerLinkError::Kind::disconnected;
    // The session answers a failure by starting discovery again; a failure that keeps coming is reported after a
    // pause, so it cannot spin.
    if (m_failedStarts++ == 0) {
        m_events.yield(PeerLinkTransportEvents::TransportFailed{failure});
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_retryTimer = m_timers.schedule(discoveryRetryPause, [this, alive, failure] {
        if (const auto living = alive.lock(); living && *living) {
            m_events.yield(PeerLinkTransportEvents::TransportFailed{failure});
        }
    });
}

void TLSPeerLinkTransport::startBrowsing()
{
    // Undoes the disarm() of an earlier disconnect(), after which submitted frames would still be
    // ignored.
    m_previewWire.arm();
    stopAdvertising();
    stopBrowsing();
    {
        std::lock_guard lock(m_mutex);
        // The presence flags go with the entries, so a phone heard again is reported as found
        // again in this round of browsing.
        m_knownPeers.clear();
    }
    const auto failure = m_discoverySocket.start(
        m_configuration.bindAddress, m_configuration.browsePort,
        [this](const PeerDiscoveryDatagram& datagram, const PeerAddress& from) { handleAnnouncement(datagram, from); },
        [this](const PeerAddress& from, PeerDiscovery::Refusal refusal) { handleRefusedDatagram(from, refusal); });
    if (failure) {
        emitDiscoveryFailure(*failure);
        return;
    }
    {
        // Set once the socket is open but before the probe is sent: handleAnnouncement() ignores
        // what arrives in any other mode, and the answers to the probe must count.
        std::lock_guard lock(m_mutex);
        m_discovery = Discovery::browsing;
    }
    m_failedStarts = 0;
    // Phones answer at once instead of at their next announcement.
    if (const auto error = m_discoverySocket.send(PeerDiscoveryDatagram::probe(),
                                                  {m_configuration.targetAddress, m_configuration.advertisePort})) {
        // A failed probe is logged without ending the browsing, since phones are still heard when
        // they next announce themselves.
        logDiscoveryFailure(*error);
    }
    scheduleDiscoveryTick();
    m_log.info("remote_camera_browse_started service=qvd-rcam");
    RemoteDiscoveryTrace::event("browseStarted", "serviceType=qvd-rcam peerID=" + m_peerName);
}

void TLSPeerLinkTransport::startAdvertising(const std::string& displayName)
{
    m_previewWire.arm();
    stopBrowsing();
    stopAdvertising();
    // Set before the listener and the discovery socket start, because the accept thread and the
    // reading thread both use the name.
    m_advertisedName = PeerLinkNames::peerName(displayName);
    // The listener opens ahead of discovery, as each announcement names its port. On failure
    // startListening() has already reported the error.
    if (!startListening()) {
        return;
    }
    const auto failure = m_discoverySocket.start(
        m_configuration.bindAddress, m_configuration.advertisePort,
        [this](const PeerDiscoveryDatagram& datagram, const PeerAddress& from) {
            if (datagram.kind == PeerDiscoveryDatagram::Kind::probe) {
                handleProbe(from);
            }
        },
        [this](const PeerAddress& from, PeerDiscovery::Refusal refusal) { handleRefusedDatagram(from, refusal); });
    if (failure) {
        // The mode is still idle at this point, so stopAdvertising() would return early and leave
        // the listener open; it is closed directly.
        stopListening();
        emitDiscoveryFailure(*failure);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_discovery = Discovery::advertising;
    }
    m_failedStarts = 0;
    announce();
    scheduleDiscoveryTick();
    m_log.info("remote_camera_advertise_started service=qvd-rcam");
    RemoteDiscoveryTrace::event("advertisingStarted", "serviceType=qvd-rcam peerID=" + m_peerName);
}

// Does nothing in another mode, so that it cannot stop the socket that advertising is using. The
// known peers stay listed until browsing starts again, but invite() refuses them meanwhile.
void TLSPeerLinkTransport::stopBrowsing()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_discovery != Discovery::browsing) {
            return;
        }
        m_discovery = Discovery::idle;
    }
    m_discoveryTimer.reset();
    // Without the lock, because handleAnnouncement() takes m_mutex on the socket's reading thread.
    m_discoverySocket.stop();
}

// Ends the announcements and the listener. Connections already adopted stay as they are.
void TLSPeerLinkTransport::stopAdvertising()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_discovery != Discovery::advertising) {
            return;
        }
        m_discovery = Discovery::idle;
    }
    m_discoveryTimer.reset();
    m_discoverySocket.stop();
    stopListening();
}

void TLSPeerLinkTransport::scheduleDiscoveryTick()
{
    std::weak_ptr<bool> alive = m_alive;
    m_discoveryTimer = m_timers.schedule(m_configuration.announceInterval, [this, alive] {
        const auto living = alive.lock();
        if (!living || !*living) {
            return;
        }
        Discovery discovery;
        {
            // The mode is copied and the lock released before acting on it, since browseTick()
            // takes m_mutex itself.
            std::lock_guard lock(m_mutex);
            discovery = m_discovery;
        }
        if (discovery == Discovery::advertising) {
            announce();
        } else if (discovery == Discovery::browsing) {
            browseTick();
        } else {
            // Going idle ends the chain: the next tick is scheduled only after one that announced
            // or browsed.
            return;
        }
        m_traffic.flushDue(PeerTrafficSummary::Clock::now());
        scheduleDiscoveryTick();
    });
}

void TLSPeerLinkTransport::announce()
{
    const auto datagram = PeerDiscoveryDatagram::announce(m_advertisedName, listenPort(), m_identity.fingerprint);
    // Announcements go to the browsing port, while the probe of startBrowsing() goes to the
    // advertising port, so each kind reaches the devices in the other mode.
    if (const auto error =
            m_discoverySocket.send(datagram, {m_configuration.targetAddress, m_configuration.browsePort})) {
        logDiscoveryFailure(*error);
    }
}

void TLSPeerLinkTransport::handleProbe(const PeerAddress& from)
{
    m_traffic.note(from.host, PeerTrafficSummary::Event::probe, PeerTrafficSummary::Clock::now());
    // On the reading thread: the answer goes straight back to the one who asked.
    const auto datagram = PeerDiscoveryDatagram::announce(m_advertisedName, listenPort(), m_identity.fingerprint);
    m_discoverySocket.send(datagram, from);
}

void TLSPeerLinkTransport::handleRefusedDatagram(const PeerAddress& from, PeerDiscovery::Refusal refusal)
{
    m_traffic.note(from.host,
                   refusal == PeerDiscovery::Refusal::overShare ? PeerTrafficSummary::Event::dropped
                                                                : PeerTrafficSummary::Event::malformed,
                   PeerTrafficSummary::Clock::now());
}

// Runs for each valid datagram heard while browsing: records where the phone was heard and reports
// it when it becomes reachable. A probe from another browsing device is just counted.
void TLSPeerLinkTransport::handleAnnouncement(const PeerDiscoveryDatagram& datagram, const PeerAddress& from)
{
    using Event = PeerTrafficSummary::Event;
    const auto now = PeerTrafficSummary::Clock::now();
    if (datagram.kind != PeerDiscoveryDatagram::Kind::announce) {
        m_traffic.note(from.host, Event::probe, now);
        return;
    }
    m_traffic.note(from.host, Event::announcement, now);
    // Peers that are not phones are passed over, and so is this device's own announcement, known
    // by its fingerprint.
    if (datagram.role != PeerLinkRole::phone || datagram.fingerprint == m_identity.fingerprint) {
        return;
    }
    PeerLinkDiscoveredPeer peer{{datagram.fingerprint}, PeerLinkNames::peerName(datagram.name)};
    Presence presence = Presence::unchanged;
    {
        std::lock_guard lock(m_mutex);
        // Datagrams can still arrive while browsing starts or stops; they must not add to the
        // list.
        if (m_discovery != Discovery::browsing) {
            return;
        }
        auto* known = knownPeerFor(datagram.fingerprint, from.host);
        if (!known) {
            m_traffic.note(from.host, Event::ignored, now);
            return;
        }
        known->displayName = peer.displayName;
        // Connections go where the announcement came from, never to an address a datagram names.
        auto& announcer = known->announcers[from.host];
        announcer.port = datagram.port;
        announcer.missedAnnouncements = 0;
        announcer.heard = ++m_announcementsHeard;
        // heard comes from a counter that rises with each announcement, so the smallest value
        // marks the address silent the longest. With 7, 12 and 9 the address at 7 goes. The one
        // just updated has the highest value and stays.
        if (known->announcers.size() > announcersPerPeer) {
            known->announcers.erase(
                std::min_element(known->announcers.begin(), known->announcers.end(),
                                 [](const auto& a, const auto& b) { return a.second.heard < b.second.heard; }));
        }
        presence = updatePresence(datagram.fingerprint, *known);
    }
    // Sent after the lock is released, and just on the change to present, so repeated
    // announcements do not repeat the event.
    if (presence == Presence::appeared) {
        m_traffic.note(from.host, Event::found, now);
        RemoteDiscoveryTrace::event("peerFoundPhone", "peer=" + peer.displayName);
        m_events.push(Events::PeerFound{peer});
    }
}

// Finds or creates the entry for a fingerprint heard from a host, or gives null when a limit
// refuses it. The caller must hold m_mutex, also for as long as it uses the pointer, because
// browseTick() may erase the entry.
TLSPeerLinkTransport::KnownPeer* TLSPeerLinkTransport::knownPeerFor(const std::string& fingerprint,
                                                                    const std::string& host)
{
    auto found = m_knownPeers.find(fingerprint);
    const bool heardHere = found != m_knownPeers.end() && found->second.announcers.count(host);
    // The limit applies to a new pairing of phone and address, even if the phone is known from
    // elsewhere. Were it 2 and the host already listed X and Y, Z would be refused from there,
    // while X and Y would still be refreshed.
    if (!heardHere && phonesListedBy(host) >= phonesPerAddress) {
        return nullptr;
    }
    if (found != m_knownPeers.end()) {
        return &found->second;
    }
    // A full list makes room by giving up a peer that is not present. If all are present the
    // newcomer is refused, so no peer already reported as found disappears without a PeerLost.
    if (m_knownPeers.size() >= knownPeerLimit) {
        const auto unlisted = std::find_if(m_knownPeers.begin(), m_knownPeers.end(),
                                           [](const auto& entry) { return !entry.second.present; });
        if (unlisted == m_knownPeers.end()) {
            return nullptr;
        }
        m_knownPeers.erase(unlisted);
    }
    // Creates an entry without announcers; handleAnnouncement() adds the first one under the same
    // lock.
    return &m_knownPeers[fingerprint];
}

std::size_t TLSPeerLinkTransport::phonesListedBy(const std::string& host) const
{
    return static_cast<std::size_t>(std::count_if(m_knownPeers.begin(), m_knownPeers.end(), [&](const auto& entry) {
        return entry.second.announcers.count(host) != 0;
    }));
}

// Picks the most recently heard address that is neither silent for too long nor held out after
// failed invitations. If the address heard at 12 is held out and another was heard at 9, the
// second is used with its own port. No usable address means the peer is not present. Needs m_mutex
// held.
std::optional<PeerAddress> TLSPeerLinkTransport::reachableAddress(const std::string& fingerprint,
                                                                  const KnownPeer& known) const
{
    const Announcer* best = nullptr;
    const std::string* bestHost = nullptr;
    for (const auto& [host, announcer] : known.announcers) {
        if (announcer.missedAnnouncements >= missedAnnouncementLimit || m_backoff.isHeldOut(host, fingerprint)) {
            continue;
        }
        if (!best || announcer.heard > best->heard) {
            best = &announcer;
            bestHost = &host;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return PeerAddress{*bestHost, best->port};
}

// Stores the new state and returns just the change, so a caller that gets appeared or vanished has
// to report it: the next call says unchanged. Needs m_mutex held.
TLSPeerLinkTransport::Presence TLSPeerLinkTransport::updatePresence(const std::string& fingerprint, KnownPeer& known)
{
    const bool present = reachableAddress(fingerprint, known).has_value();
    if (present == known.present) {
        return Presence::unchanged;
    }
    known.present = present;
    return present ? Presence::appeared : Presence::vanished;
}

// Runs on the connection's thread when an invitation has linked or failed, and feeds the back-off
// that reachableAddress() consults.
void TLSPeerLinkTransport::noteInvitationOutcome(const PeerConnection& connection, bool linked)
{
    const auto peer = connection.peer();
    // Without a peer there is no fingerprint to record the outcome under.
    if (!peer) {
        return;
    }
    const auto& fingerprint = peer->id.rawValue;
    const auto& host = connection.address().host;
    Presence presence = Presence::unchanged;
    {
        std::lock_guard lock(m_mutex);
        if (linked) {
            m_backoff.recordSuccess(host, fingerprint);
        } else {
            m_backoff.recordFailure(host, fingerprint);
        }
        // A failure can hold out this address for this phone. The phone vanishes if that was its
        // last usable address, and stays present if another one still announces it. browseTick()
        // advances the back-off and checks again, so the phone can reappear there.
        if (const auto found = m_knownPeers.find(fingerprint); found != m_knownPeers.end()) {
            presence = updatePresence(fingerprint, found->second);
        }
    }
    if (!linked) {
        m_traffic.note(host, PeerTrafficSummary::Event::failedConnection, PeerTrafficSummary::Clock::now());
    }
    if (presence == Presence::vanished) {
        m_events.push(Events::PeerLost{peer->id});
    }
}

// Ages every known address by one tick, advances the back-off and collects the peers that came or
// went.
void TLSPeerLinkTransport::browseTick()
{
    std::vector<PeerLinkPeerID> lost;
    std::vector<PeerLinkDiscoveredPeer> found;
    {
        std::lock_guard lock(m_mutex);
        m_backoff.tick();
        std::set<std::string> linked;
        for (const auto& connection : m_connections) {
            // Open is enough, linked or not, so a phone is not lost for missed announcements while
            // an invitation to it is under way.
            if (const auto peer = connection->peer(); peer && connection->isOpen()) {
                linked.insert(peer->id.rawValue);
            }
        }
        for (auto entry = m_knownPeers.begin(); entry != m_knownPeers.end();) {
            auto& [fingerprint, known] = *entry;
            // A peer on a live connection is watched by its keep-alive, not by its announcements.
            const bool watched = linked.count(fingerprint) != 0;
            for (auto announcer = known.announcers.begin(); announcer != known.announcers.end();) {
                auto& missed = announcer->second.missedAnnouncements;
                // Each announcement sets the count back to 0. Without one, three ticks take it
                // through 1 and 2 to 3, and the address is erased at the third.
                missed = watched ? 0 : missed + 1;
                announcer =
                    missed >= missedAnnouncementLimit ? known.announcers.erase(announcer) : std::next(announcer);
            }
            const auto presence = updatePresence(fingerprint, known);
            if (presence == Presence::vanished) {
                lost.push_back({fingerprint});
            } else if (presence == Presence::appeared) {
                found.push_back({{fingerprint}, known.displayName});
            }
            // A peer whose addresses are held out keeps its entry, so a later tick can find it
            // again with its name.
            entry = known.announcers.empty() && !known.present ? m_knownPeers.erase(entry) : std::next(entry);
        }
    }
    // Events go out after the lock is released, the losses before the finds.
    for (const auto& peer : lost) {
        m_events.yield(Events::PeerLost{peer});
    }
    for (const auto& peer : found) {
        m_events.yield(Events::PeerFound{peer});
    }
}

bool TLSPeerLinkTransport::startListening()
{
    PeerSocketError error;
    m_listener = PeerSockets::listenStream(m_configuration.bindAddress, m_configuration.listenPort, &error);
    if (!m_listener.isOpen()) {
        emitDiscoveryFailure(error);
        return false;
    }
    // The wake signal must exist before the thread starts, since acceptConnections() waits on it
    // at once. No earlier accept thread may be running here: assigning to a joinable std::thread
    // ends the program.
    m_listenerWake = std::make_unique<PeerWakeSignal>();
    m_acceptThread = std::thread([this] { acceptConnections(); });
    return true;
}

// Wakes the accept thread and joins it before the socket and the signal go, because it uses both
// until it ends. Calling it with no thread running is harmless.
void TLSPeerLinkTransport::stopListening()
{
    if (m_acceptThread.joinable()) {
        m_listenerWake->raise();
        m_acceptThread.join();
    }
    m_listener.reset();
    m_listenerWake.reset();
}

void TLSPeerLinkTransport::acceptConnections()
{
    while (PeerSockets::waitForInput(m_listener.get(), *m_listenerWake)) {
        // One wake-up may stand for several waiting connections, so they are taken until none is
        // left.
        while (auto accepted = PeerSockets::acceptStream(m_listener.get())) {
            if (hasActivePeer()) {
                // One link at a time: a second device waits until this one is gone.
                m_log.info("peer_link_connection_refused reason=busy");
                continue;
            }
            auto setup = connectionSetup(PeerConnection::Side::invitee);
            setup.socket = std::move(accepted->first);
            setup.address = accepted->second;
            std::weak_ptr<bool> alive = m_alive;
            // Captures the transport without a check, which holds because stop() joins the adopted
            // connections before the transport goes.
            setup.onInvitation = [this](const std::shared_ptr<PeerConnection>& connection) {
                return admitInvitation(connection);
            };
            auto connection = std::make_shared<PeerConnection>(std::move(setup));
            // Adoption moves from the accept thread to the executor. If stop() ran in between, the
            // connection is let go without having been started.
            m_executor.post([this, alive, connection] {
                const auto living = alive.lock();
                if (living && *living) {
                    adopt(connection);
                }
            });
        }
    }
}

// Decides whether an incoming invitation may be shown. A linked peer or another device's held
// invitation refuses it; a connection that has not come that far does not. The busy check in
// acceptConnections() is not enough, because another device may have linked since.
bool TLSPeerLinkTransport::admitInvitation(const std::shared_ptr<PeerConnection>& connection)
{
    const auto inviter = connection->peer();
    std::lock_guard lock(m_mutex);
    for (const auto& other : m_connections) {
        if (other == connection || !other->isOpen()) {
            continue;
        }
        if (other->isConnected()) {
            return false;
        }
        const auto otherPeer = other->peer();
        if (otherPeer && inviter && otherPeer->id == inviter->id) {
            // A newer invitation from the same device declines the older one.
            other->suppressDisconnect();
            other->close("replaced");
        } else if (other->phase() == PeerConnection::Phase::held) {
            return false;
        }
    }
    return true;
}

// Returns true when an invitation is on its way, whether sent now or already under way, and false
// when the peer is unknown, held out or browsing has ended.
bool TLSPeerLinkTransport::invite(const PeerLinkPeerID& peer, bool requiresApproval)
{
    PeerAddress address;
    std::string displayName;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_knownPeers.find(peer.rawValue);
        if (found == m_knownPeers.end() || m_discovery != Discovery::browsing) {
            m_log.info("remote_camera_invitation_skipped_unknown_peer");
            return false;
        }
        const auto reachable = reachableAddress(peer.rawValue, found->second);
        if (!reachable) {
            m_log.info("remote_camera_invitation_skipped_held_out");
            return false;
        }
        // Address and name are copied so that the lock can be released: adopt() takes m_mutex
        // again, and the entry may be erased by then.
        address = *reachable;
        displayName = found->second.displayName;
        for (const auto& connection : m_connections) {
            const auto other = connection->peer();
            // A repeated request while the first is still being answered opens no second
            // connection. One that is already linked does not count as a duplicate.
            if (connection->side() == PeerConnection::Side::inviter && connection->isOpen() &&
                !connection->isConnected() && other && other->id == peer) {
                m_log.info("remote_camera_invitation_skipped_duplicate peer=" + displayName);
                return true;
            }
        }
    }
    auto setup = connectionSetup(PeerConnection::Side::inviter);
    setup.address = address;
    setup.invitedPeer = {peer, displayName};
    setup.requiresApproval = requiresApproval;
    adopt(std::make_shared<PeerConnection>(std::move(setup)));
    const auto flag = requiresApproval ? "true" : "false";
    m_log.info(std::string("remote_camera_invitation_sent timeout=90 requiresApproval=") + flag);
    RemoteDiscoveryTrace::event("invitationSent", "peer=" + displayName + " requiresApproval=" + flag);
    return true;
}

void TLSPeerLinkTransport::acceptInvitation(const PeerLinkPeerID& peer, bool approvedByUser)
{
    // Nothing happens if the invitation has ended or was answered already, as just a connection in
    // the held phase is found.
    if (const auto connection = heldConnection(peer)) {
        connection->accept(approvedByUser);
    }
}

void TLSPeerLinkTransport::rejectInvitation(const PeerLinkPeerID& peer)
{
    if (const auto connection = heldConnection(peer)) {
        connection->reject();
    }
}

void TLSPeerLinkTransport::disconnect()
{
    // Disarmed before the flush, so that no further preview frame is taken for a link about to
    // close.
    m_previewWire.disarm();
    std::vector<std::shared_ptr<PeerConnection>> connections;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not swapped out as in stop(): the connections stay listed until each has closed
        // and forget() removes it.
        connections = m_connections;
    }
    for (const auto& connection : connections) {
        // A held invitation is declined without a word; a live link reports its end.
        if (!connection->isConnected() && connection->side() == PeerConnection::Side::invitee) {
            connection->suppressDisconnect();
        }
        // What was queued (the disconnect message among it) still goes out.
        connection->closeAfterFlush(std::string(PeerConnection::localDisconnectReason));
    }
    stopBrowsing();
    stopAdvertising();
}

// Closes the current connections at once and without a disconnect event, unlike disconnect(),
// which lets queued messages out first. Discovery and the preview wire carry on as they were.
void TLSPeerLinkTransport::resetTransientConnection()
{
    std::vector<std::shared_ptr<PeerConnection>> connections;
    {
        std::lock_guard lock(m_mutex);
        connections = m_connections;
    }
    // Only the connections replaced here are silenced; a later one reports its end as usual.
    for (const auto& connection : connections) {
        connection->suppressDisconnect();
        connection->close("reset");
    }
    m_log.info("remote_camera_session_reset");
}

} // namespace tessavane

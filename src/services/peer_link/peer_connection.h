#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_frame.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_resource_name.h"
#include "services/peer_link/peer_incoming_resources.h"
#include "services/peer_link/peer_outgoing_resources.h"
#include "services/peer_link/peer_outgoing_send.h"
#include "services/peer_link/peer_output_frames.h"
#include "services/peer_link/peer_pairing.h"
#include "services/peer_link/peer_sockets.h"
#include "services/peer_link/peer_tls.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct bio_st;

namespace tessavane {

class PeerLinkEventStream;
class RemotePreviewWire;
class SerialExecutor;

// One TLS connection of the phone link and the thread that serves it. The desktop (`inviter`) connects to the
// phone's port and must meet the fingerprint the phone announced; the phone (`invitee`) accepts. Over TLS they pair:
// the desktop invites, the phone commits to a nonce, the desktop sends its own, the phone reveals its nonce, and both
// derive the code; the link is up once both sides accepted. Until then only the control channel is allowed.
//
// The thread reads and writes the socket, checks every frame before allocating its body, writes received resources
// to disk and pushes the transport's events in the order it learns them. Executor calls only queue work for it.
class PeerConnection : public std::enable_shared_from_this<PeerConnection>,
                       private PeerIncomingResources::Connection,
                       private PeerPairing::Connection {
public:
    enum class Side { inviter, invitee };
    enum class Phase { connecting, handshaking, pairing, held, connected, closed };

    struct Setup {
        Side side = Side::invitee;
        // The accepted socket (invitee), or none to connect to `address` (inviter).
        PeerFileDescriptor socket;
        PeerAddress address;
        // Inviter: the phone as discovery saw it, whose fingerprint the handshake must meet.
        PeerLinkDiscoveredPeer invitedPeer;
        bool requiresApproval = false;
        std::string localName;
        std::string localFingerprint;
        PeerTLS::Context tls;
        PeerLinkEventStream* events = nullptr;
        RemotePreviewWire* previewWire = nullptr;
        SerialExecutor* executor = nullptr;
        PeerIncomingFolders folders;
        // Runs on the executor once the thread is done.
        std::function<void(const std::shared_ptr<PeerConnection>&)> onClosed;
        // Invitee: asked when the invitation names its inviter, so an older pending invitation from the same
        // device can be set aside; false refuses this one.
        std::function<bool(const std::shared_ptr<PeerConnection>&)> onInvitation;
        // Inviter, on the connection's thread before the event that tells of it: the link came up (true), or the
        // connection ended before it did for a reason of the other side's or the network's (false): refused,
        // unreachable, a failed handshake or pairing, a decline, silence. Ends asked for here are not told.
        std::function<void(const PeerConnection&, bool linked)> onInvitationOutcome;
    };

    explicit PeerConnection(Setup setup);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    void start();
    // Waits for the thread; call after close from a thread that is not the connection's.
    void join();

    // From the executor.
    void accept(bool approvedByUser);
    void reject();
    void close(std::string reason) override;
    // Writes what is queued (for a short while at most), then closes.
    void closeAfterFlush(std::string reason);
    // Its end is reported to nobody.
    void suppressDisconnect() override;
    // Queues one outer frame; throws PeerLinkError::queueFull past the queue's limit.
    void enqueue(PeerLinkChannel channel, std::span<const std::uint8_t> body);
    void sendPing();
    void startResource(std::shared_ptr<PeerOutgoingSend> send);
    void cancelResource(const std::shared_ptr<PeerOutgoingSend>& send);
    // Incoming progress of that kind's resources is no longer reported.
    void silenceIncomingProgress(bool catalog);
    // New data for the writer (a preview datagram).
    void wake();

    Phase phase() const { return m_phase.load(); }
    bool isConnected() const { return phase() == Phase::connected; }
    bool isOpen() const { return phase() != Phase::closed; }
    Side side() const { return m_setup.side; }
    // Inviter: where it connects; invitee: where the connection came from.
    const PeerAddress& address() const { return m_setup.address; }
    // Grows with every byte read; the keep-alive watches it.
    std::uint64_t receivedCount() const { return m_received.load(); }
    // The other side: the invited phone, or the inviter once its invitation arrived.
    std::optional<PeerLinkDiscoveredPeer> peer() const;
    std::uint64_t number() const { return m_number; }

    // The reason `closeAfterFlush` is given for the user's own disconnect.
    static constexpr std::string_view localDisconnectReason = "disconnect";
    // The most bytes waiting to be written before `enqueue` refuses more.
    static constexpr std::size_t queueLimit = 64 * 1024 * 1024;
    // The most resources each side keeps open at once.
    static constexpr std::size_t openResourceLimit = PeerIncomingResources::openLimit;

private:
    void run();
    bool connectSocket();
    bool handshake();
    void bufferRecords();
    void serve();
    // poll() on the socket and the wake signal; the ended sends' descriptors are closed first when nothing is ready.
    int pollTraffic(pollfd (&descriptors)[2], int timeout);
    void finish();

    // Reading.
    bool readAvailable();
    bool handleFrame(PeerLinkFrame& frame);
    bool handleMessage(PeerLinkBytes& body);
    bool handleResourceControl(const PeerLinkControl& control);

    // What the pairing asks of the connection.
    void sendPairingControl(const PeerLinkControl& control) override;
    bool isStage(PeerPairing::Stage stage) const override;
    void enterStage(PeerPairing::Stage stage) override;
    PeerLinkDiscoveredPeer otherSide() const override;
    void nameInviter(std::string displayName) override;
    bool admitInvitation() override;
    void linked() override;
    PeerPairing::Setup pairingSetup() const;

    // Writing.
    bool writePending() override;
    enum class Flush { done, socketFull, lost };
    Flush flushRecords();
    bool hasBufferedRecords() const;
    bool refillOutput();
    void activatePendingResources();
    void sendControl(const PeerLinkControl& control, PeerLinkChannel channel = PeerLinkChannel::control);
    void sendReceipt(std::uint32_t resource, bool stored) override;

    bool refuse(std::string_view reason) override;
    // Closed by this side's user, not by the other side or the network.
    bool endedHere() const;
    void tellInvitationOutcome(bool linked);
    void runCommands();

    Setup m_setup;
    std::uint64_t m_number;
    AppLogger m_log{AppLogCategory::network};
    std::thread m_thread;
    std::atomic<Phase> m_phase{Phase::connecting};
    std::atomic_bool m_suppressed{false};
    std::atomic<std::uint64_t> m_received{0};
    PeerWakeSignal m_wake;
    ssl_st* m_ssl = nullptr;
    // Set once the handshake is done: the records of what is written in one turn leave in one write to the socket.
    bio_st* m_recordBuffer = nullptr;
    PeerLinkFrameReader m_reader;

    mutable std::mutex m_mutex;
    std::optional<PeerLinkDiscoveredPeer> m_peer;
    std::deque<PeerOutputBytes> m_priority;
    std::size_t m_priorityBytes = 0;
    std::deque<std::function<void()>> m_commands;
    std::deque<std::shared_ptr<PeerOutgoingSend>> m_pendingSends;
    // Set once the thread is done: a send started later fails at once.
    bool m_sendsEnded = false;
    std::optional<std::string> m_closeReason;
    bool m_flushRequested = false;

    // Thread-only state.
    PeerOutputBytes m_output;
    std::size_t m_outputOffset = 0;
    PeerOutgoingResources::AfterWrite m_afterWrite;
    bool m_closeAfterFlush = false;
    std::chrono::steady_clock::time_point m_flushDeadline{};
    PeerPairing m_pairing;
    PeerIncomingResources m_incoming;
    PeerOutgoingResources m_outgoing;
    PeerLinkBytes m_readBuffer;
    // OpenSSL may hold records already read from the socket: after the handshake, which may have read what followed
    // it, and after a read that ended at its turn's limit.
    bool m_readTurnEnded = true;
};

} // namespace tessavane

#pragma once

#include "services/peer_link/peer_outgoing_send.h"
#include "services/peer_link/peer_output_frames.h"
#include "services/peer_link/peer_sockets.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tessavane {

class PeerLinkEventStream;

// The resources one connection is sending: their chunks taken in turn, their progress sampled and their outcome
// told once the receiver's receipt comes. Used on the connection's thread only.
class PeerOutgoingResources {
public:
    // What is to run once the bytes appended with it were written (true) or will never be (false).
    using AfterWrite = std::vector<std::function<void(bool)>>;

    explicit PeerOutgoingResources(PeerLinkEventStream* events);
    ~PeerOutgoingResources();
    PeerOutgoingResources(const PeerOutgoingResources&) = delete;
    PeerOutgoingResources& operator=(const PeerOutgoingResources&) = delete;

    std::size_t openCount() const { return m_outgoing.size(); }
    // Opens the send's file and gives it the next resource number; a send already finished, or whose file will not
    // open, is passed over.
    void add(std::shared_ptr<PeerOutgoingSend> send);
    // The receiver's receipt for it.
    void finish(std::uint32_t resource, bool delivered);
    // The next resource in turn appends its frames: its open, a chunk, its end or its cancel. False when none has any.
    bool appendNext(PeerOutputBytes& output, AfterWrite& afterWrite);
    // The link ended: every send still open fails.
    void failAll();

    // Reports held back until the thread is about to wait.
    void reportBeforeWait();
    // A send whose end went out waits for its receipt.
    bool awaitsReceipt() const;
    bool hasEndedFiles() const { return !m_endedFiles.empty(); }
    void closeEndedFiles() { m_endedFiles.clear(); }
    // The thread is done: what waits for it is let go, unrun.
    void discardWaiting();

private:
    struct Outgoing;

    void appendFrames(Outgoing& outgoing, PeerOutputBytes& output, AfterWrite& afterWrite);
    void reportProgress(Outgoing& outgoing, bool force);

    PeerLinkEventStream* m_events;
    std::map<std::uint32_t, std::unique_ptr<Outgoing>> m_outgoing;
    // Reports of collection sends that need not hold up the bytes (their last progress samples): made once the socket
    // is uncorked and the thread is about to wait, as waking the executor any earlier would hold up the next file.
    std::vector<std::function<void()>> m_beforeWait;
    // Descriptors of sends that have ended, closed once nothing is waiting: the last close of a staged copy frees its
    // blocks, which the next file need not wait for.
    std::vector<PeerFileDescriptor> m_endedFiles;
    std::uint32_t m_nextResource = 1;
    std::uint32_t m_roundRobin = 0;
};

} // namespace tessavane

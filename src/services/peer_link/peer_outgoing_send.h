#pragma once

#include "models/peer_link/peer_resource_name.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_sockets.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace tessavane {

class SerialExecutor;

// One file being sent as a named resource. Its completion runs once on the executor, whichever outcome comes first:
// the receiver's receipt, a failure, a cancel or a time-out.
class PeerOutgoingSend {
public:
    // The file a send makes for itself, just before its first byte goes: the descriptor to read, the size, and what
    // to do ahead of the send's first progress report or its outcome, whichever comes first.
    struct PreparedFile {
        PeerFileDescriptor file;
        std::int64_t size = 0;
        std::function<void()> started;
    };
    // Runs on the thread that opens the send's file; what it throws ends the send with that error.
    using Preparation = std::function<PreparedFile()>;

    PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, std::filesystem::path file,
                     std::int64_t size, SerialExecutor& executor, PeerLinkTransport::SendCompletion completion,
                     PeerFileDescriptor opened = {});
    // A send whose file and size come from `prepare` when the file is opened.
    PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, SerialExecutor& executor,
                     PeerLinkTransport::SendCompletion completion, Preparation prepare);

    PeerResourceKind kind() const { return m_kind; }
    const UUID& transferID() const { return m_transferID; }
    const std::string& name() const { return m_name; }
    const std::filesystem::path& file() const { return m_file; }
    // The file to read the bytes from: the prepared one, else the one opened by whoever made the send, else `file`
    // opened now. Taken once, by the connection that sends it; closed when the send has ended.
    PeerFileDescriptor openFile();
    // Runs the prepared file's `started`, once; called by the connection just before it reports the send's progress or
    // outcome.
    void markStarted();
    // Known from the start, or once a prepared file is open.
    std::int64_t size() const { return m_size.load(); }
    // Catalog and collection files report progress; photos do not.
    bool reportsProgress() const { return m_kind != PeerResourceKind::photo; }

    std::int64_t bytesSent() const { return m_sent.load(); }
    void addSent(std::int64_t bytes) { m_sent.fetch_add(bytes); }
    // The progress event of its kind as its sender reports it now: the bytes gone out of its size.
    PeerLinkTransportEvent progress() const;

    // Asked to stop; a send cancelled reports no final progress.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    // True when this call decided the outcome; `error` null for a delivered file.
    bool finish(std::exception_ptr error);
    bool isFinished() const { return m_finished.load(); }

private:
    PeerResourceKind m_kind;
    UUID m_transferID;
    std::string m_name;
    std::filesystem::path m_file;
    PeerFileDescriptor m_opened;
    Preparation m_prepare;
    std::function<void()> m_started;
    std::atomic<std::int64_t> m_size;
    SerialExecutor& m_executor;
    PeerLinkTransport::SendCompletion m_completion;
    std::atomic<std::int64_t> m_sent{0};
    std::atomic_bool m_cancelled{false};
    std::atomic_bool m_finished{false};
};

} // namespace tessavane

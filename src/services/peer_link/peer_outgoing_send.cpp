/*
 * Carries one file send from the opening of its file to its single outcome. The connection calls
 * openFile() first, since a prepared send learns its size there, then adds the bytes as they are
 * written and samples progress(). Whoever calls finish() first settles the outcome, and the
 * completion is posted to the executor rather than run by that caller.
 */
#include "services/peer_link/peer_outgoing_send.h"

#include "foundation/concurrency/serial_executor.h"

#include <algorithm>
#include <fcntl.h>
#include <utility>

namespace tessavane {

PeerOutgoingSend::PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, std::filesystem::path file,
                                   std::int64_t size, SerialExecutor& executor,
                                   PeerLinkTransport::SendCompletion completion, PeerFileDescriptor opened)
    : m_kind(kind)
    , m_transferID(transferID)
    , m_name(std::move(name))
    , m_file(std::move(file))
    , m_opened(std::move(opened))
    , m_size(size)
    , m_executor(executor)
    , m_completion(std::move(completion))
{
}

PeerOutgoingSend::PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, SerialExecutor& executor,
                                   PeerLinkTransport::SendCompletion completion, Preparation prepare)
    : PeerOutgoingSend(kind, transferID, std::move(name), {}, 0, executor, std::move(completion))
{
    // Until openFile() runs the preparation, the size reads 0 and the path is empty.
    m_prepare = std::move(prepare);
}

PeerFileDescriptor PeerOutgoingSend::openFile()
{
    if (m_prepare) {
        const auto prepare = std::exchange(m_prepare, nullptr);
        std::exception_ptr failure;
        try {
            auto prepared = prepare();
            m_size.store(prepared.size);
            m_started = std::move(prepared.started);
            return std::move(prepared.file);
        } catch (...) {
            failure = std::current_exception();
        }
        // Finished once the handler has let go of the error, so the executor alone holds it.
        finish(std::move(failure));
        // The preparation's own error stays the outcome: PeerOutgoingResources::add() finds the
        // descriptor not open and calls finish() again, which then changes nothing.
        return {};
    }
    if (m_opened.isOpen()) {
        return std::move(m_opened);
    }
    return PeerFileDescriptor(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
}

void PeerOutgoingSend::markStarted()
{
    if (const auto started = std::exchange(m_started, nullptr)) {
        started();
    }
}

PeerLinkTransportEvent PeerOutgoingSend::progress() const
{
    const auto total = size();
    PeerLinkTransportEvents::FileProgress sample{m_transferID, 0, bytesSent(), total};
    // An empty file keeps the fraction 0, as there is nothing to divide by; 50 of 200 bytes gives
    // 0.25, and the cap holds it to 1.
    if (total >= 1) {
        sample.fraction = std::min(1.0, static_cast<double>(sample.bytesTransferred) / static_cast<double>(total));
    }
    if (m_kind == PeerResourceKind::catalogSnapshot) {
        return PeerLinkTransportEvents::CatalogFileProgress{sample};
    }
    return PeerLinkTransportEvents::CollectionFileProgress{sample};
}

bool PeerOutgoingSend::finish(std::exception_ptr error)
{
    // The atomic exchange lets one caller through, so the completion is moved out only once; a
    // later call gets false and its error is dropped.
    if (m_finished.exchange(true)) {
        return false;
    }
    // Moved, so the executor alone holds the error.
    m_executor.post([completion = std::move(m_completion), error = std::move(error)] {
        if (completion) {
            completion(error);
        }
    });
    return true;
}

} // namespace tessavane

#include "domain/services/peer_link/peer_outgoing_send.h"

#include "foundation/concurrency/serial_executor.h"

namespace tessavane {

PeerOutgoingSend::PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, std::filesystem::path file,
                                   std::int64_t size, SerialExecutor& executor,
                                   RemoteCameraTransport::SendCompletion completion)
    : m_kind(kind)
    , m_transferID(transferID)
    , m_name(std::move(name))
    , m_file(std::move(file))
    , m_size(size)
    , m_executor(executor)
    , m_completion(std::move(completion))
{
}

bool PeerOutgoingSend::finish(std::exception_ptr error)
{
    if (m_finished.exchange(true)) {
        return false;
    }
    m_executor.post([completion = std::move(m_completion), error] {
        if (completion) {
            completion(error);
        }
    });
    return true;
}

} // namespace tessavane

/*
 * Holds what one outgoing transfer needs and reports its end once. The sender takes the file from
 * openFile, and whichever path ends the transfer first calls finish, which passes the outcome to
 * the completion on the executor.
 */
#include "domain/services/peer_link/peer_outgoing_send.h"

#include "foundation/concurrency/serial_executor.h"

#include <fcntl.h>

namespace tessavane {

PeerOutgoingSend::PeerOutgoingSend(PeerResourceKind kind, UUID transferID, std::string name, std::filesystem::path file,
                                   std::int64_t size, SerialExecutor& executor,
                                   RemoteCameraTransport::SendCompletion completion, PeerFileDescriptor opened)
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

// A descriptor supplied at construction is handed over in preference to opening the path, so it
// works even if the file's name has gone.
PeerFileDescriptor PeerOutgoingSend::openFile()
{
    if (m_opened.isOpen()) {
        return std::move(m_opened);
    }
    return PeerFileDescriptor(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
}

bool PeerOutgoingSend::finish(std::exception_ptr error)
{
    // Setting and testing the flag is one step, so only the first caller goes on to move the
    // completion out.
    if (m_finished.exchange(true)) {
        return false;
    }
    // The task captures the completion and error but not `this`, so it does not need this object
    // to be alive when it runs.
    m_executor.post([completion = std::move(m_completion), error] {
        if (completion) {
            completion(error);
        }
    });
    return true;
}

} // namespace tessavane

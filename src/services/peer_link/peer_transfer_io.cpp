/*
 * Moves transfer bytes between memory and file descriptors and gives text views of frame bodies.
 * The loops in writeAll and readAt carry on after partial transfers and interrupted calls, so true
 * means the whole size was moved. An I/O failure comes back as false or an empty optional, and
 * transferFailed supplies the exception to hand on.
 */
#include "services/peer_link/peer_transfer_io.h"

#include "services/peer_link/peer_sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessavane::PeerTransferIO {

// The view borrows the vector's storage, so it must not outlive the vector or a change that
// reallocates it.
std::string_view textOf(const PeerLinkBytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view chunkData(const PeerLinkBytes& body)
{
    const auto text = textOf(body);
    // A body no longer than the header gives an empty view, since substr throws when its start
    // lies past the end.
    return text.size() > PeerLinkFraming::chunkHeaderSize ? text.substr(PeerLinkFraming::chunkHeaderSize)
                                                          : std::string_view();
}

bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAt(int descriptor, std::uint8_t* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        const auto count = ::pread(descriptor, data, size, offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before size bytes were read, which counts as failure just as
        // an error does.
        if (count <= 0) {
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

std::optional<PeerLinkBytes> readWhole(const std::filesystem::path& path, std::int64_t size)
{
    PeerFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        return std::nullopt;
    }
    // The size must not be negative, as the cast would turn it into a huge count. A file longer
    // than size yields just its first size bytes.
    PeerLinkBytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !readAt(file.get(), bytes.data(), bytes.size(), 0)) {
        return std::nullopt;
    }
    return bytes;
}

std::exception_ptr transferFailed()
{
    return std::make_exception_ptr(PeerLinkError(PeerLinkError::Kind::transferFailed));
}

} // namespace tessavane::PeerTransferIO

/*
 * Closes an owned descriptor at the end of its life, and gives callers of raw system calls one way
 * to write whole buffers and to throw errno as a filesystem error.
 */
#include "foundation/files/file_descriptor.h"

#include <system_error>
#include <unistd.h>

namespace tessavane {

FileDescriptor::~FileDescriptor()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

int FileDescriptor::close()
{
    const int result = ::close(m_descriptor);
    // Given up even when close fails: Linux has freed the number by then, and closing it again
    // could hit a file opened since.
    m_descriptor = -1;
    return result;
}

void throwFileError(const char* what, const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void writeEveryByte(int descriptor, std::string_view bytes, const std::filesystem::path& path, const char* what)
{
    while (!bytes.empty()) {
        const auto written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes sets no errno, so it is reported as EIO instead of being retried
        // forever.
        if (written <= 0) {
            throwFileError(what, path, written == 0 ? EIO : errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace tessavane

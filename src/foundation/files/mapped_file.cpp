/*
 * Maps a file for reading and passes ownership of the mapping on by move. The constructor opens,
 * sizes and maps the file, then closes the descriptor, since a mapping outlives it. `m_data` and
 * `m_size` change together: null and zero mean that nothing is mapped, which is the state of an
 * empty file and of a moved-from object.
 */
#include "foundation/files/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessavane {
namespace {

[[noreturn]] void failMapping(const std::filesystem::path& path, const char* what, int code)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(code, std::generic_category()));
}

} // namespace

MappedFile::MappedFile(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        failMapping(path, "cannot open file to map", errno);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        // Saved first, because close() may overwrite errno.
        const int code = errno;
        ::close(descriptor);
        failMapping(path, "cannot read file size to map", code);
    }
    m_size = static_cast<std::size_t>(status.st_size);
    // mmap refuses a length of zero with EINVAL, so an empty file stays unmapped and is no error.
    if (m_size > 0) {
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped == MAP_FAILED) {
            const int code = errno;
            ::close(descriptor);
            failMapping(path, "cannot map file", code);
        }
        ::madvise(mapped, m_size, MADV_SEQUENTIAL);
        m_data = static_cast<const char*>(mapped);
    }
    ::close(descriptor);
}

MappedFile::~MappedFile()
{
    release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    // Without this check a self-move would unmap the very pages it is meant to keep.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void MappedFile::release() noexcept
{
    if (m_data) {
        ::munmap(const_cast<char*>(m_data), m_size);
    }
    m_data = nullptr;
    m_size = 0;
}

} // namespace tessavane

#include "domain/services/peer_link/staged_collection_copy.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tessavane {
namespace {

constexpr std::size_t bufferBytes = 256 * 1024;

// A kernel copy is refused across some file systems and by some kinds of file; those are copied through a buffer.
bool needsBufferedCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EPERM;
}

std::int64_t copyThroughBuffer(int input, int output, const std::filesystem::path& staged)
{
    std::vector<char> buffer(bufferBytes);
    std::int64_t copied = 0;
    while (true) {
        const auto count = ::read(input, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwFileError("cannot read file to stage", staged, errno);
        }
        if (count == 0) {
            return copied;
        }
        writeEveryByte(output, std::string_view(buffer.data(), static_cast<std::size_t>(count)), staged,
                       "cannot write staged file");
        copied += count;
    }
}

std::int64_t copyContents(int input, int output, const std::filesystem::path& staged)
{
    std::int64_t copied = 0;
    while (true) {
        const auto count = ::copy_file_range(input, nullptr, output, nullptr, bufferBytes * 16, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && copied == 0 && needsBufferedCopy(errno)) {
            return copyThroughBuffer(input, output, staged);
        }
        if (count < 0) {
            throwFileError("cannot copy file to stage", staged, errno);
        }
        if (count == 0) {
            return copied;
        }
        copied += count;
    }
}

} // namespace

StagedCollectionCopy::StagedCollectionCopy(std::filesystem::path staged, PeerFileDescriptor file, std::int64_t size)
    : m_staged(std::move(staged))
    , m_file(std::move(file))
    , m_size(size)
{
}

StagedCollectionCopy StagedCollectionCopy::make(const std::filesystem::path& source,
                                                const std::filesystem::path& staged)
{
    std::filesystem::create_directories(staged.parent_path());
    std::filesystem::remove(staged);
    PeerFileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.isOpen()) {
        throwFileError("cannot open file to stage", source, errno);
    }
    struct stat status {};
    if (::fstat(input.get(), &status) != 0) {
        throwFileError("cannot open file to stage", source, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throwFileError("cannot stage what is not a regular file", source, ENOTSUP);
    }
    PeerFileDescriptor output(::open(staged.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!output.isOpen()) {
        throwFileError("cannot create staged file", staged, errno);
    }
    try {
        const auto size = copyContents(input.get(), output.get(), staged);
        return StagedCollectionCopy(staged, std::move(output), size);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(staged, ignored);
        throw;
    }
}

PeerFileDescriptor StagedCollectionCopy::duplicate() const
{
    return PeerFileDescriptor(::fcntl(m_file.get(), F_DUPFD_CLOEXEC, 0));
}

void StagedCollectionCopy::removeName() const
{
    std::error_code ignored;
    std::filesystem::remove(m_staged, ignored);
}

std::string StagedCollectionCopy::sha256() const
{
    Checksum::SHA256Stream hash;
    // A small image needs no more than its own size.
    std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(m_size, 1, bufferBytes)));
    for (std::int64_t offset = 0; offset < m_size;) {
        const auto count = ::pread(m_file.get(), buffer.data(), buffer.size(), offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            throwFileError("cannot read staged file for checksum", m_staged, count < 0 ? errno : EIO);
        }
        hash.update({buffer.data(), static_cast<std::size_t>(count)});
        offset += count;
    }
    return hash.hexDigest();
}

} // namespace tessavane

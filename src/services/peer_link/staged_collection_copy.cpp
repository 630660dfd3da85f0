#include "services/peer_link/staged_collection_copy.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessavane {
namespace {

constexpr std::int64_t bufferBytes = 256 * 1024;

} // namespace

StagedCollectionCopy::StagedCollectionCopy(std::filesystem::path staged, PeerFileDescriptor file)
    : m_staged(std::move(staged))
    , m_file(std::move(file))
{
}

StagedCollectionCopy StagedCollectionCopy::make(const std::filesystem::path& source,
                                                const std::filesystem::path& staged)
{
    StagedCollectionCopy copy(staged, createStaged(staged));
    try {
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
        copy.copyFrom(input.get(), status.st_size);
    } catch (...) {
        copy.removeName();
        throw;
    }
    return copy;
}

PeerFileDescriptor StagedCollectionCopy::createStaged(const std::filesystem::path& staged)
{
    // The folder is made, and an earlier file of the name removed, only when the first try says so: a staged name is
    // new every time, so the common case costs one call.
    const auto create = [&] { return ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); };
    int output = create();
    if (output < 0 && errno == ENOENT) {
        std::filesystem::create_directories(staged.parent_path());
        output = create();
    }
    if (output < 0 && errno == EEXIST) {
        std::filesystem::remove(staged);
        output = create();
    }
    if (output < 0) {
        throwFileError("cannot create staged file", staged, errno);
    }
    return PeerFileDescriptor(output);
}

void StagedCollectionCopy::copyFrom(int input, std::int64_t expected)
{
    Checksum::SHA256Stream hash;
    // No bigger than the file, which for an image keeps it off a mapping of its own, and left unfilled: every byte
    // used is read into it first.
    const auto bufferSize = static_cast<std::size_t>(std::clamp<std::int64_t>(expected, 1, bufferBytes));
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    while (m_size < expected) {
        const auto count = ::read(
            input, buffer.get(),
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(bufferSize), expected - m_size)));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwFileError("cannot read file to stage", m_staged, errno);
        }
        if (count == 0) {
            // The file shrank since it was opened: the copy is what was read.
            break;
        }
        const std::string_view part(buffer.get(), static_cast<std::size_t>(count));
        writeEveryByte(m_file.get(), part, m_staged, "cannot write staged file");
        hash.update(part);
        m_size += count;
    }
    m_sha256 = hash.hexDigest();
}

void StagedCollectionCopy::removeName() const
{
    std::error_code ignored;
    std::filesystem::remove(m_staged, ignored);
}

} // namespace tessavane

/*
 * Copies a file for sending and takes its SHA-256 in the same pass. make opens and checks the
 * source, runs copyHashing and returns an object that owns the open copy with its size and digest.
 * After that, duplicate supplies further descriptors, and removeName deletes the name while open
 * descriptors keep the bytes readable.
 */
#include "domain/services/peer_link/staged_collection_copy.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/file_descriptor.h"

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

// The staging thread's buffer, kept from file to file: a fresh one of this size would be mapped and faulted in anew
// for every small image.
std::vector<char>& copyBuffer()
{
    // Each thread has its own buffer, so no lock is needed, but its contents last only until the
    // next copy on that thread.
    thread_local std::vector<char> buffer(bufferBytes);
    return buffer;
}

// Every byte of `input` into `output`, each part hashed while it is in the buffer; the bytes copied.
std::int64_t copyHashing(int input, int output, const std::filesystem::path& staged, Checksum::SHA256Stream& hash)
{
    auto& buffer = copyBuffer();
    std::int64_t copied = 0;
    while (true) {
        const auto count = ::read(input, buffer.data(), buffer.size());
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwFileError("cannot read file to stage", staged, errno);
        }
        if (count == 0) {
            return copied;
        }
        // Only the first `count` bytes are from this read; the rest of the buffer is older data.
        // With full reads, a 600 KiB file arrives as 256, 256 and 88 KiB.
        const std::string_view part(buffer.data(), static_cast<std::size_t>(count));
        hash.update(part);
        writeEveryByte(output, part, staged, "cannot write staged file");
        copied += count;
    }
}

} // namespace

StagedCollectionCopy::StagedCollectionCopy(std::filesystem::path staged, PeerFileDescriptor file, std::int64_t size,
                                           std::string sha256)
    : m_staged(std::move(staged))
    , m_file(std::move(file))
    , m_size(size)
    , m_sha256(std::move(sha256))
{
}

StagedCollectionCopy StagedCollectionCopy::make(const std::filesystem::path& source,
                                                const std::filesystem::path& staged)
{
    std::filesystem::create_directories(staged.parent_path());
    // Removing the name first makes the new copy a new file. Truncating in place would empty an
    // earlier copy still being read through an open descriptor.
    std::filesystem::remove(staged);
    PeerFileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.isOpen()) {
        throwFileError("cannot open file to stage", source, errno);
    }
    struct stat status {};
    // Checks the opened file rather than the path, so the type tested belongs to the very file
    // that is read.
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
        Checksum::SHA256Stream hash;
        // The size is the number of bytes copied, not the one fstat gave, so it agrees with the
        // digest even if the source grows meanwhile.
        const auto size = copyHashing(input.get(), output.get(), staged, hash);
        return StagedCollectionCopy(staged, std::move(output), size, hash.hexDigest());
    } catch (...) {
        // A partial copy is removed before the error goes on; a failure to remove it is ignored so
        // that the first error is the one reported.
        std::error_code ignored;
        std::filesystem::remove(staged, ignored);
        throw;
    }
}

PeerFileDescriptor StagedCollectionCopy::duplicate() const
{
    // The new descriptor shares its file offset with the original, which copying left at the end,
    // so reading from the start takes a seek or positioned reads. It is closed on exec.
    return PeerFileDescriptor(::fcntl(m_file.get(), F_DUPFD_CLOEXEC, 0));
}

void StagedCollectionCopy::removeName() const
{
    std::error_code ignored;
    std::filesystem::remove(m_staged, ignored);
}

} // namespace tessavane

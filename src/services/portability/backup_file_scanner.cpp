/*
 * Reads backup files in chunks and takes from the same bytes a SHA-256 digest, whether they are
 * UTF-8 text naming a credential and, when asked, a copy. Both kinds of pass over a source hand
 * their pieces in file order to a ScanState, which must start fresh for each pass. Scanning and
 * copying share one private read, while the twin route first compares the source with a file
 * already in place and falls back to a plain copy when they differ. The buffers are members that
 * every call reuses, so one scanner cannot run two calls at once.
 */
#include "services/portability/backup_file_scanner.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/file_descriptor.h"
#include "foundation/text/utf8_validation.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 2> credentialNames{"ebay.oauth_token", "pricecharting.api_key"};
// The length of pricecharting.api_key, the longer of the two. The seam in CredentialSearch is
// sized by it, so adding a longer name means raising it too.
constexpr std::size_t longestName = 21;
constexpr std::size_t chunkBytes = 256 << 10;

bool contains(std::string_view text, std::string_view name)
{
    // Searches by length, so a NUL byte in the text does not end the search early.
    return ::memmem(text.data(), text.size(), name.data(), name.size()) != nullptr;
}

// The credential names in bytes seen piece by piece, a name cut between two pieces included.
class CredentialSearch {
public:
    void feed(std::string_view piece)
    {
        if (m_found) {
            return;
        }
        // A name cut between pieces leaves at most 20 bytes on either side, so the last 20 bytes
        // seen plus the first 20 of this piece hold it whole. With pricecharting.api_key cut after
        // 5 bytes, the seam ends in "price" and the 16 bytes appended here complete it.
        m_seam.append(piece.substr(0, longestName - 1));
        for (const auto name : credentialNames) {
            m_found = m_found || contains(m_seam, name) || contains(piece, name);
        }
        const auto tail = piece.size() >= longestName - 1 ? piece.substr(piece.size() - (longestName - 1)) : piece;
        if (tail.size() < piece.size()) {
            m_seam.assign(tail);
        } else if (m_seam.size() > longestName - 1) {
            // A piece of 20 bytes or fewer extends the seam instead of replacing it, so a name
            // spread over several tiny pieces is still found. A seam of 20 bytes that gained 5
            // drops its oldest 5 here.
            m_seam.erase(0, m_seam.size() - (longestName - 1));
        }
    }

    bool found() const { return m_found; }

private:
    std::string m_seam;
    bool m_found = false;
};

// What one read of a file learns, fed piece by piece.
class ScanState {
public:
    void feed(std::string_view piece)
    {
        // The digest takes every byte, text or not; only the credential search depends on the
        // encoding.
        m_digest.update(piece);
        m_utf8.feed(piece);
        // Text that is not UTF-8 is never searched.
        if (!m_utf8.failed()) {
            m_credentials.feed(piece);
        }
    }

    ScannedFile result()
    {
        // Validity is asked again at the end: a name found early does not count when a later byte
        // turns out not to be UTF-8.
        return ScannedFile{.sha256 = m_digest.hexDigest(),
                           .mentionsCredential = m_credentials.found() && m_utf8.valid()};
    }

private:
    Checksum::SHA256Stream m_digest;
    UTF8::StreamCheck m_utf8;
    CredentialSearch m_credentials;
};

// Reads up to `size` bytes into `buffer`, going on after interrupted and short reads; -1 on failure.
ssize_t readUpTo(int descriptor, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const auto count = ::read(descriptor, buffer + filled, size - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    // Less than the size asked for means the file ended: 3 bytes left of 10 wanted gives 3, and a
    // file already at its end gives 0.
    return static_cast<ssize_t>(filled);
}

// Feeds every piece of the file to `each` until it answers false; answers whether the whole file was read.
template <typename Each> bool readPieces(int descriptor, const fs::path& file, std::string& buffer, Each&& each)
{
    while (true) {
        // The buffer must not be empty, since a read of zero bytes returns 0 and would pass for
        // the end of the file.
        const auto count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwFileError("cannot read", file);
        }
        if (count == 0) {
            return true;
        }
        if (!each(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
            return false;
        }
    }
}

int openToRead(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throwFileError("cannot read", file);
    }
    return descriptor;
}

[[noreturn]] void throwTargetExists(const fs::path& source, const fs::path& target)
{
    throw fs::filesystem_error("destination exists", source, target, std::make_error_code(std::errc::file_exists));
}

// Whether the open twin is a regular file of `size` bytes that no other name shares: a picture named elsewhere too
// could change under the restored one.
bool isSoleFileOfSize(const FileDescriptor& twin, off_t size)
{
    // Asks the open descriptor and not the path, so the answer is about the very file whose bytes
    // are compared next. A twin that could not be opened has a negative descriptor and simply
    // fails the test.
    struct stat status {};
    return twin.get() >= 0 && ::fstat(twin.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_size == size;
}

} // namespace

ScannedFile BackupFileScanner::scan(const fs::path& file)
{
    return read(file, -1, {});
}

ScannedFile BackupFileScanner::copy(const fs::path& source, const fs::path& target)
{
    fs::create_directories(target.parent_path());
    // O_EXCL refuses any entry already there, a dangling link included.
    FileDescriptor output(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (output.get() < 0) {
        if (errno == EEXIST) {
            throwTargetExists(source, target);
        }
        throwFileError("cannot create", target);
    }
    auto scanned = read(source, output.get(), target);
    // Some file systems report a failed write only on close, so the copy counts as made only after
    // this succeeds.
    if (output.close() != 0) {
        throwFileError("cannot write", target);
    }
    return scanned;
}

std::optional<ScannedFile> BackupFileScanner::scanUnlessTwinDiffers(const fs::path& source, const fs::path& twin)
{
    const FileDescriptor input(openToRead(source));
    struct stat status {};
    if (::fstat(input.get(), &status) != 0) {
        throwFileError("cannot read", source);
    }
    // With O_NOFOLLOW a link as the last component fails to open, which leads to "no twin" below
    // and not to an error.
    const FileDescriptor live(::open(twin.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // Comparing sizes first spares reading either file when they cannot be equal.
    if (!isSoleFileOfSize(live, status.st_size)) {
        return std::nullopt;
    }
    m_buffer.resize(chunkBytes);
    m_twinBuffer.resize(chunkBytes);
    ScanState state;
    const bool same = readPieces(input.get(), source, m_buffer, [&](std::string_view piece) {
        state.feed(piece);
        // The source decides the piece length and the twin must supply exactly as many bytes, so a
        // short read of one file cannot shift the comparison. The first difference, or a failed
        // read of the twin, stops the pass.
        return readUpTo(live.get(), m_twinBuffer.data(), piece.size()) == static_cast<ssize_t>(piece.size()) &&
               std::memcmp(m_twinBuffer.data(), piece.data(), piece.size()) == 0;
    });
    // The twin must end where the source ends.
    if (!same || readUpTo(live.get(), m_twinBuffer.data(), 1) != 0) {
        // The partly fed state is dropped here; its digest may cover only the beginning of the
        // source.
        return std::nullopt;
    }
    return state.result();
}

ScannedFile BackupFileScanner::copyUnlessTwin(const fs::path& source, const fs::path& target, const fs::path& twin)
{
    if (auto same = scanUnlessTwinDiffers(source, twin)) {
        return *same;
    }
    // Reads the source again from its start, so a twin of equal size but other content costs a
    // second read. The twin itself is left untouched.
    return copy(source, target);
}

ScannedFile BackupFileScanner::read(const fs::path& file, int copyDescriptor, const fs::path& target)
{
    const FileDescriptor input(openToRead(file));
    // Allocates on the first use only; later calls find the buffer already at this size.
    m_buffer.resize(chunkBytes);
    ScanState state;
    readPieces(input.get(), file, m_buffer, [&](std::string_view piece) {
        state.feed(piece);
        // A negative descriptor means scan only, and the target path is then empty and unused.
        if (copyDescriptor >= 0) {
            writeEveryByte(copyDescriptor, piece, target, "cannot write");
        }
        return true;
    });
    return state.result();
}

} // namespace tessavane

/*
 * Reads a file in chunks and passes each chunk to a SHA-256 digest, a UTF-8 check and a search for
 * credential names, and for a copy to the output as well. scan and copy both run through read,
 * which tells them apart by the descriptor it is given. The buffer is a member that every call
 * overwrites, so one scanner must not be used by two threads at once.
 */
#include "domain/services/portability/backup_file_scanner.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/file_descriptor.h"
#include "foundation/text/utf8_validation.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 2> credentialNames{"ebay.oauth_token", "pricecharting.api_key"};
// The length of the longer name above, 21 bytes against 16. It must grow with any longer name, or
// one cut between two pieces could be missed.
constexpr std::size_t longestName = 21;
constexpr std::size_t chunkBytes = 256 << 10;

// Compares raw bytes with lengths given, so a NUL in the text does not end the search.
bool contains(std::string_view text, std::string_view name)
{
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
        // The seam holds up to 20 bytes from before and now the first 20 of this piece, enough for
        // any name cut between them: with 5 of 21 bytes before the cut, 16 follow.
        m_seam.append(piece.substr(0, longestName - 1));
        for (const auto name : credentialNames) {
            m_found = m_found || contains(m_seam, name) || contains(piece, name);
        }
        // A piece longer than 20 bytes replaces the seam with its tail. A shorter one was appended
        // whole, so only the front is trimmed: 20 kept and 8 new bytes make 28, and the first 8
        // go.
        const auto tail = piece.size() >= longestName - 1 ? piece.substr(piece.size() - (longestName - 1)) : piece;
        if (tail.size() < piece.size()) {
            m_seam.assign(tail);
        } else if (m_seam.size() > longestName - 1) {
            m_seam.erase(0, m_seam.size() - (longestName - 1));
        }
    }

    bool found() const { return m_found; }

private:
    std::string m_seam;
    bool m_found = false;
};

} // namespace

ScannedFile BackupFileScanner::scan(const fs::path& file)
{
    // A negative descriptor means that nothing is copied.
    return read(file, -1, {});
}

ScannedFile BackupFileScanner::copy(const fs::path& source, const fs::path& target)
{
    fs::create_directories(target.parent_path());
    // O_EXCL refuses any entry already there, a dangling link included.
    FileDescriptor output(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (output.get() < 0) {
        if (errno == EEXIST) {
            throw fs::filesystem_error("destination exists", source, target,
                                       std::make_error_code(std::errc::file_exists));
        }
        throwFileError("cannot create", target);
    }
    auto scanned = read(source, output.get(), target);
    // Closed by hand because a write error may be reported only at close, and a destructor could
    // not pass it on.
    if (output.close() != 0) {
        throwFileError("cannot write", target);
    }
    return scanned;
}

ScannedFile BackupFileScanner::read(const fs::path& file, int copyDescriptor, const fs::path& target)
{
    FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) {
        throwFileError("cannot read", file);
    }
    m_buffer.resize(chunkBytes);
    Checksum::SHA256Stream digest;
    UTF8::StreamCheck utf8;
    CredentialSearch credentials;
    while (true) {
        const auto count = ::read(input.get(), m_buffer.data(), m_buffer.size());
        // A signal interrupted the read before it got any bytes, so it is simply repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwFileError("cannot read", file);
        }
        if (count == 0) {
            break;
        }
        const std::string_view piece(m_buffer.data(), static_cast<std::size_t>(count));
        digest.update(piece);
        utf8.feed(piece);
        // Text that is not UTF-8 is never searched.
        if (!utf8.failed()) {
            credentials.feed(piece);
        }
        if (copyDescriptor >= 0) {
            writeEveryByte(copyDescriptor, piece, target, "cannot write");
        }
    }
    // Validity is asked again at the end, so a name found before the first bad byte does not
    // count.
    return ScannedFile{.sha256 = digest.hexDigest(), .mentionsCredential = credentials.found() && utf8.valid()};
}

} // namespace tessavane

/*
 * Computes SHA-256 digests as lowercase hex text, for bytes in memory, for data fed in pieces and
 * for files. All of them go through one wrapper around an OpenSSL digest context, which is set up
 * on construction, fed by updates and finished by taking the digest. The file functions open the
 * path, use the size from fstat and share one read loop; their failures are thrown as
 * filesystem_error with the path.
 */
#include "foundation/checksum/checksum.h"

#include "foundation/files/file_descriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavane::Checksum {
namespace {

constexpr std::size_t chunkSize = 262144;

class Sha256 {
public:
    Sha256()
        : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free)
    {
        if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1) {
            throw std::runtime_error("SHA-256 is unavailable");
        }
    }

    void update(const void* data, std::size_t size) { EVP_DigestUpdate(m_context.get(), data, size); }

    // Finishes the OpenSSL context, so it is called once, after the last update; the context takes
    // no more data without a new init.
    std::string hexDigest()
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &length);
        static constexpr char hex[] = "0123456789abcdef";
        std::string text;
        text.reserve(length * 2);
        for (unsigned int index = 0; index < length; ++index) {
            // High half of the byte first, so 0xa3 becomes "a3" and 0x05 keeps its leading zero.
            text.push_back(hex[digest[index] >> 4]);
            text.push_back(hex[digest[index] & 0x0f]);
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context;
};

} // namespace

class SHA256Stream::Context : public Sha256 {};

SHA256Stream::SHA256Stream()
    : m_context(std::make_unique<Context>())
{
}

SHA256Stream::~SHA256Stream() = default;

void SHA256Stream::update(std::string_view data)
{
    m_context->update(data.data(), data.size());
}

std::string SHA256Stream::hexDigest()
{
    return m_context->hexDigest();
}

std::string sha256(std::string_view data)
{
    Sha256 hash;
    hash.update(data.data(), data.size());
    return hash.hexDigest();
}

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Reads to the end through a buffer no larger than the file needs, left uninitialised: small files are the common
// case, and zeroing a whole chunk for each would cost more than hashing it.
std::string hashOpened(const FileDescriptor& file, std::int64_t sizeHint, const std::filesystem::path& path)
{
    // The hint sizes the buffer only, and the loop still reads to the end if the file has grown. A
    // hint of 0 gives 4096 bytes, 10000 gives 10001, and a million is capped at 262144.
    const auto bufferSize = std::size_t(std::clamp<std::int64_t>(sizeHint + 1, 4096, std::int64_t(chunkSize)));
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    Sha256 hash;
    while (true) {
        const auto count = ::read(file.get(), buffer.get(), bufferSize);
        if (count < 0) {
            // A signal interrupted the read before it took any data, so the same read is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            fail("cannot read file for checksum", path, EIO);
        }
        if (count == 0) {
            break;
        }
        hash.update(buffer.get(), std::size_t(count));
    }
    return hash.hexDigest();
}

} // namespace

std::string sha256File(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        fail("cannot open file for checksum", path, errno);
    }
    struct stat status {};
    // A failed fstat costs only the hint: the file is still hashed, through the smallest buffer.
    const auto size = ::fstat(file.get(), &status) == 0 ? std::int64_t(status.st_size) : 0;
    return hashOpened(file, size, path);
}

std::optional<SizedFileDigest> sha256FileWithin(const std::filesystem::path& path, std::int64_t minimumBytes,
                                                std::int64_t maximumBytes)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        // No file at the path, or a parent that is not a directory, is an answer and not an error;
        // other open failures throw.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        fail("cannot open file for checksum", path, errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        fail("cannot read file for checksum", path, errno);
    }
    SizedFileDigest digest;
    if (!S_ISREG(status.st_mode)) {
        return digest;
    }
    digest.byteCount = std::int64_t(status.st_size);
    // Both bounds are inclusive: with 100 to 200, a file of 200 bytes is hashed, while one of 201
    // is never read and returns its size alone.
    if (digest.byteCount >= minimumBytes && digest.byteCount <= maximumBytes) {
        digest.sha256 = hashOpened(file, digest.byteCount, path);
    }
    return digest;
}

} // namespace tessavane::Checksum

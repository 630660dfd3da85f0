#include "foundation/checksum/checksum.h"

#include <array>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <vector>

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

    std::string hexDigest()
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &length);
        static constexpr char hex[] = "0123456789abcdef";
        std::string text;
        text.reserve(length * 2);
        for (unsigned int index = 0; index < length; ++index) {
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

std::string sha256File(const std::filesystem::path& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        throw std::filesystem::filesystem_error("cannot open file for checksum", path,
                                                std::error_code(errno, std::generic_category()));
    }
    Sha256 hash;
    std::vector<char> buffer(chunkSize);
    while (true) {
        const auto count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (count > 0) {
            hash.update(buffer.data(), count);
        }
        if (count < buffer.size()) {
            if (std::ferror(file.get())) {
                throw std::filesystem::filesystem_error("cannot read file for checksum", path,
                                                        std::error_code(EIO, std::generic_category()));
            }
            break;
        }
    }
    return hash.hexDigest();
}

} // namespace tessavane::Checksum

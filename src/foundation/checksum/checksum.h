#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tessavane::Checksum {

// SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256(std::string_view data);
// Streams the file in 256 KiB chunks; throws std::filesystem::filesystem_error when it cannot be read.
std::string sha256File(const std::filesystem::path& path);

// SHA-256 of data handed over piece by piece, for bytes read in chunks.
class SHA256Stream {
public:
    SHA256Stream();
    ~SHA256Stream();
    SHA256Stream(const SHA256Stream&) = delete;
    SHA256Stream& operator=(const SHA256Stream&) = delete;

    void update(std::string_view data);
    // 64 lowercase hexadecimal digits; the stream is used up.
    std::string hexDigest();

private:
    class Context;
    std::unique_ptr<Context> m_context;
};

} // namespace tessavane::Checksum

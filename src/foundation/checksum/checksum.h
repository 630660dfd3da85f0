#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::Checksum {

// SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256(std::string_view data);
// Streams the file in chunks of up to 256 KiB; throws std::filesystem::filesystem_error when it cannot be read.
std::string sha256File(const std::filesystem::path& path);

// A file's size, and its SHA-256 when the size is within bounds, from one opening of the file.
struct SizedFileDigest {
    std::int64_t byteCount = 0;
    // Empty, the file unread, when the size is out of bounds or the file is not a regular one.
    std::string sha256;
};
// Nullopt when no file is at `path`; throws std::filesystem::filesystem_error when it cannot be opened or read.
std::optional<SizedFileDigest> sha256FileWithin(const std::filesystem::path& path, std::int64_t minimumBytes,
                                                std::int64_t maximumBytes);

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

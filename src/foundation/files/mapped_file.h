#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tessavane {

// A whole file mapped read-only into memory: its pages are the file's, read in on demand and never counted as the
// process's own (anonymous) memory. The mapping sees the file as it is on disk; callers that need it stable own the
// file (received files are in private folders). Throws std::filesystem::filesystem_error when it cannot be mapped.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The bytes; empty for an empty file.
    std::string_view bytes() const { return {m_data, m_size}; }

private:
    void release() noexcept;

    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace tessavane

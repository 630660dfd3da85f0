#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {

// Builds ZIP archives of consecutive local file headers (no central directory), as catalog packages are read, with
// knobs to make archives that lie about themselves; the headers and the compression are the production writer's.
class ZipPackageWriter {
public:
    struct Entry {
        std::string name;
        std::string content;
        bool deflated = false;
        std::uint16_t flags = 0;
        // Overrides of the header's fields, for archives that lie about themselves.
        std::optional<std::uint16_t> method;
        std::optional<std::uint32_t> uncompressedSize;
        // Keeps only this many bytes of the entry's (compressed) data, with the header saying so.
        std::optional<std::size_t> truncateDataTo;
    };

    ZipPackageWriter& add(Entry entry);
    ZipPackageWriter& stored(std::string name, std::string content);
    ZipPackageWriter& deflated(std::string name, std::string content);

    std::string bytes() const;
    void write(const std::filesystem::path& path) const;

    // Raw deflate of the content (window bits -15).
    static std::string rawDeflate(const std::string& content, int level = 6);

private:
    std::vector<Entry> m_entries;
};

} // namespace tessavane::testing

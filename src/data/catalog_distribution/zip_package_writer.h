#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The local file header of one ZIP entry, as the catalog package reader walks them.
struct ZipLocalHeader {
    static constexpr std::uint32_t signature = 0x04034b50;
    static constexpr std::uint16_t stored = 0;
    static constexpr std::uint16_t deflated = 8;

    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = stored;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;

    // The 30 fixed bytes, the name and no extra field.
    std::string bytes() const;
};

// Writes a catalog package: consecutive local entries, each deflated with its sizes and CRC-32 in its own header
// (no data descriptors, no ZIP64), so the package reader can walk it from the first byte, then the central directory
// and its end record, so standard ZIP tools open it too. Files are streamed through the compressor; their header is
// written first and completed once the sizes are known. Entries or archives of 4 GiB or more are refused. Throws
// std::runtime_error on any failure; the unfinished file is the caller's to remove.
class ZipPackageWriter {
public:
    explicit ZipPackageWriter(const std::filesystem::path& target);
    ~ZipPackageWriter();
    ZipPackageWriter(const ZipPackageWriter&) = delete;
    ZipPackageWriter& operator=(const ZipPackageWriter&) = delete;

    void addFile(const std::string& name, const std::filesystem::path& source);
    void addBytes(const std::string& name, std::string_view content);
    // Writes the central directory, then flushes and closes the archive; nothing may be added afterwards.
    void finish();

    // Raw deflate (window bits -15) of the content.
    static std::string rawDeflate(std::string_view content, int level = defaultLevel);
    static std::uint32_t crc32(std::string_view content, std::uint32_t running = 0);

    static constexpr int defaultLevel = 6;

private:
    // Reads the next piece of the entry into `buffer`; an empty piece ends the entry.
    template <typename Read> void addStreamed(const std::string& name, Read&& read);
    void writeAll(std::string_view bytes);
    void writeCentralDirectory();

    struct WrittenEntry {
        ZipLocalHeader header;
        std::uint32_t offset = 0;
    };

    std::filesystem::path m_target;
    std::FILE* m_file = nullptr;
    std::vector<WrittenEntry> m_entries;
};

} // namespace tessavane

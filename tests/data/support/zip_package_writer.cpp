/*
 * Serialises the queued entries into one byte string: for each entry a local header and its data,
 * then the start of a central directory. The builder methods just append entries, so compression,
 * truncation and checksums happen afresh on each bytes() call, whose result write() puts on disk.
 * The method and size overrides change what a header claims, not the data behind it.
 */
#include "data/support/zip_package_writer.h"

#include "data/catalog_distribution/zip_package_writer.h"
#include "support/test_environment.h"

#include <algorithm>

namespace tessavane::testing {

ZipPackageWriter& ZipPackageWriter::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
    return *this;
}

ZipPackageWriter& ZipPackageWriter::stored(std::string name, std::string content)
{
    return add({.name = std::move(name), .content = std::move(content)});
}

ZipPackageWriter& ZipPackageWriter::deflated(std::string name, std::string content)
{
    return add({.name = std::move(name), .content = std::move(content), .deflated = true});
}

std::string ZipPackageWriter::rawDeflate(const std::string& content, int level)
{
    return tessavane::ZipPackageWriter::rawDeflate(content, level);
}

std::string ZipPackageWriter::bytes() const
{
    std::string out;
    for (const auto& entry : m_entries) {
        std::string data = entry.deflated ? rawDeflate(entry.content) : entry.content;
        // The cut comes before the header is built, so compressedSize matches the shortened data
        // while the checksum and uncompressed size still describe the full content. The min keeps
        // a larger limit from padding the data with zeros.
        if (entry.truncateDataTo) {
            data.resize(std::min(data.size(), *entry.truncateDataTo));
        }
        out +=
            ZipLocalHeader{
                .name = entry.name,
                .flags = entry.flags,
                .method = entry.method.value_or(entry.deflated ? ZipLocalHeader::deflated : ZipLocalHeader::stored),
                .crc32 = tessavane::ZipPackageWriter::crc32(entry.content),
                .compressedSize = static_cast<std::uint32_t>(data.size()),
                .uncompressedSize = entry.uncompressedSize.value_or(static_cast<std::uint32_t>(entry.content.size()))}
                .bytes();
        out += data;
    }
    // A central directory header signature, as real archives have after their entries.
    out += std::string("\x50\x4b\x01\x02", 4);
    // With the 4-byte signature this makes 46 bytes, the fixed part of a central directory header.
    out.append(42, '\0');
    return out;
}

void ZipPackageWriter::write(const std::filesystem::path& path) const
{
    writeFile(path, bytes());
}

} // namespace tessavane::testing

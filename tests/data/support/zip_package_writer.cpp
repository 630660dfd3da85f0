#include "data/support/zip_package_writer.h"

#include "support/test_environment.h"

#include <stdexcept>
#include <zlib.h>

namespace tessavane::testing {

namespace {

void putU16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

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
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

std::string ZipPackageWriter::bytes() const
{
    std::string out;
    for (const auto& entry : m_entries) {
        std::string data = entry.deflated ? rawDeflate(entry.content) : entry.content;
        if (entry.truncateDataTo) {
            data.resize(std::min(data.size(), *entry.truncateDataTo));
        }
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size())));
        putU32(out, 0x04034b50);
        putU16(out, 20);
        putU16(out, entry.flags);
        putU16(out, entry.method.value_or(entry.deflated ? 8 : 0));
        putU16(out, 0);
        putU16(out, 0x21);
        putU32(out, crc);
        putU32(out, static_cast<std::uint32_t>(data.size()));
        putU32(out, entry.uncompressedSize.value_or(static_cast<std::uint32_t>(entry.content.size())));
        putU16(out, static_cast<std::uint16_t>(entry.name.size()));
        putU16(out, 0);
        out += entry.name;
        out += data;
    }
    // A central directory header signature, as real archives have after their entries.
    putU32(out, 0x02014b50);
    out.append(42, '\0');
    return out;
}

void ZipPackageWriter::write(const std::filesystem::path& path) const
{
    writeFile(path, bytes());
}

} // namespace tessavane::testing

#include "data/catalog_distribution/stored_zip_extractor.h"

#include "data/catalog_distribution/raw_deflate.h"
#include "domain/models/catalog_distribution/catalog_distribution_error.h"
#include "foundation/checksum/concurrent_sha256.h"
#include "foundation/files/atomic_file.h"
#include "foundation/text/utf8_validation.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <zlib.h>

namespace tessavane::StoredZipExtractor {

namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::size_t localHeaderSize = 30;
constexpr std::uint16_t dataDescriptorFlag = 1U << 3;
constexpr std::uint16_t methodStored = 0;
constexpr std::uint16_t methodDeflate = 8;

std::uint16_t readU16(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      (static_cast<unsigned char>(data[offset + 1]) << 8));
}

std::uint32_t readU32(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint32_t>(readU16(data, offset)) |
           (static_cast<std::uint32_t>(readU16(data, offset + 2)) << 16);
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::filesystem::filesystem_error("Cannot read the catalog package", path,
                                                std::error_code(errno != 0 ? errno : ENOENT, std::generic_category()));
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    std::string bytes;
    if (!sizeError) {
        bytes.resize(size);
        stream.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    }
    if (sizeError || stream.bad()) {
        throw std::filesystem::filesystem_error("Cannot read the catalog package", path,
                                                sizeError ? sizeError : std::make_error_code(std::errc::io_error));
    }
    return bytes;
}

bool isUnsafeName(std::string_view name)
{
    return name.find("..") != std::string_view::npos || name.starts_with('/') || name.starts_with('\\');
}

bool isWanted(std::string_view name)
{
    return name == "catalog.sqlite" || name == "manifest.json";
}

// One local file header with its entry's data, checked for everything that can be told before the data is read.
struct LocalEntry {
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t statedSize = 0;
    std::string_view name;
    std::string_view data;
    std::size_t end = 0;
};

LocalEntry readEntry(std::string_view archive, std::size_t offset)
{
    LocalEntry entry;
    const auto flags = readU16(archive, offset + 6);
    entry.method = readU16(archive, offset + 8);
    entry.crc32 = readU32(archive, offset + 14);
    const std::uint64_t compressedSize = readU32(archive, offset + 18);
    entry.statedSize = readU32(archive, offset + 22);
    const std::size_t nameLength = readU16(archive, offset + 26);
    const std::size_t extraLength = readU16(archive, offset + 28);
    const std::uint64_t dataStart = offset + localHeaderSize + nameLength + extraLength;
    if (dataStart > archive.size()) {
        throw CatalogDistributionError::corruptArchive("an entry's header reaches past the end of the package");
    }
    entry.name = archive.substr(offset + localHeaderSize, nameLength);
    if (!UTF8::isValid(entry.name)) {
        throw CatalogDistributionError::corruptArchive("an entry's name is not UTF-8");
    }
    if (isUnsafeName(entry.name)) {
        throw CatalogDistributionError::unsafeArchivePath();
    }
    const std::string name(entry.name);
    if ((flags & dataDescriptorFlag) != 0) {
        throw CatalogDistributionError::corruptArchive(name + " keeps its sizes in a trailing data descriptor");
    }
    const std::uint64_t dataEnd = dataStart + compressedSize;
    if (dataEnd > archive.size()) {
        throw CatalogDistributionError::corruptArchive(name + " reaches past the end of the package");
    }
    if (entry.method != methodStored && entry.method != methodDeflate) {
        throw CatalogDistributionError::corruptArchive(name + " uses compression method " +
                                                       std::to_string(entry.method));
    }
    entry.data = archive.substr(dataStart, compressedSize);
    entry.end = dataEnd;
    return entry;
}

// Streams an entry's content into `file` (or nowhere, for an entry that is only checked), and into `digest` when
// given, and returns its length. The content may not pass its stated size, nor `budget`, what is left of the
// archive's ceiling.
std::uint64_t writeContent(const LocalEntry& entry, std::uint64_t budget, AtomicFile* file,
                           Checksum::ConcurrentSHA256* digest)
{
    const std::string name(entry.name);
    if (entry.statedSize > budget) {
        throw CatalogDistributionError::corruptArchive(name + " states " + std::to_string(entry.statedSize) +
                                                       " bytes, more than the package may hold");
    }
    const std::uint64_t limit = entry.statedSize;
    auto crc = crc32_z(0, nullptr, 0);
    const auto take = [&](std::string_view piece) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size());
        if (digest) {
            digest->update(piece);
        }
        if (file) {
            file->write(piece);
        }
    };
    std::uint64_t length = 0;
    if (entry.method == methodStored) {
        if (entry.data.size() > limit) {
            throw CatalogDistributionError::corruptArchive(name + " holds more than its stated size");
        }
        take(entry.data);
        length = entry.data.size();
    } else {
        try {
            length = RawDeflate::inflate(entry.data, limit, take);
        } catch (const CatalogDistributionError& error) {
            throw CatalogDistributionError::corruptArchive(
                name + ": " + (error.detail().empty() ? std::string("a broken deflate stream") : error.detail()));
        }
    }
    if (length != entry.statedSize) {
        throw CatalogDistributionError::corruptArchive(name + " holds " + std::to_string(length) +
                                                       " bytes, not the stated " + std::to_string(entry.statedSize));
    }
    if (crc != entry.crc32) {
        throw CatalogDistributionError::corruptArchive(name + " does not match its CRC-32");
    }
    return length;
}

} // namespace

std::vector<std::string> extract(const std::filesystem::path& zipPath, const std::filesystem::path& destination,
                                 std::uint64_t ceiling)
{
    return extractWithCatalogDigest(zipPath, destination, ceiling).names;
}

ExtractedPackage extractWithCatalogDigest(const std::filesystem::path& zipPath,
                                          const std::filesystem::path& destination, std::uint64_t ceiling)
{
    const std::string archive = readWholeFile(zipPath);
    const std::string_view data = archive;
    if (data.size() < localHeaderSize) {
        throw CatalogDistributionError::corruptArchive("the package is shorter than one entry header");
    }
    std::vector<std::string> names;
    std::optional<std::string> catalogSHA256;
    // Uncommitted until the walk succeeds; each removes its temporary file when dropped.
    std::vector<std::unique_ptr<AtomicFile>> files;
    std::uint64_t budget = ceiling;
    std::size_t offset = 0;
    while (data.size() - offset >= localHeaderSize && readU32(data, offset) == localHeaderSignature) {
        const auto entry = readEntry(data, offset);
        const bool wanted = isWanted(entry.name);
        if (wanted && std::find(names.begin(), names.end(), entry.name) != names.end()) {
            throw CatalogDistributionError::corruptArchive(std::string(entry.name) + " appears twice");
        }
        auto file = wanted ? std::make_unique<AtomicFile>(destination / std::string(entry.name)) : nullptr;
        // The catalog is hashed on another thread while it inflates, instead of being read again once written.
        std::optional<Checksum::ConcurrentSHA256> digest;
        if (entry.name == "catalog.sqlite") {
            digest.emplace();
        }
        budget -= writeContent(entry, budget, file.get(), digest ? &*digest : nullptr);
        if (digest) {
            catalogSHA256 = digest->hexDigest();
        }
        if (wanted) {
            names.emplace_back(entry.name);
            files.push_back(std::move(file));
        }
        offset = entry.end;
        if (names.size() == 2) {
            break;
        }
    }
    if (names.empty()) {
        throw CatalogDistributionError::corruptArchive("the package holds neither catalog.sqlite nor manifest.json");
    }
    // The extraction is a scratch copy that is checked, then copied into place or dropped: nothing of it needs to
    // outlast a power cut, so it is not flushed to the disk.
    for (auto& file : files) {
        file->commitWithoutFlush();
    }
    return {.names = std::move(names), .catalogSHA256 = std::move(catalogSHA256)};
}

} // namespace tessavane::StoredZipExtractor

#include "data/catalog_distribution/stored_zip_extractor.h"

#include "data/catalog_distribution/raw_deflate.h"
#include "domain/models/catalog_distribution/catalog_distribution_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/text/utf8_validation.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>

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

} // namespace

std::vector<std::string> extract(const std::filesystem::path& zipPath, const std::filesystem::path& destination)
{
    const std::string archive = readWholeFile(zipPath);
    const std::string_view data = archive;
    if (data.size() < localHeaderSize) {
        throw CatalogDistributionError::corruptArchive();
    }
    std::vector<std::string> written;
    std::size_t offset = 0;
    while (data.size() - offset >= localHeaderSize && readU32(data, offset) == localHeaderSignature) {
        const auto flags = readU16(data, offset + 6);
        const auto method = readU16(data, offset + 8);
        const std::uint64_t compressedSize = readU32(data, offset + 18);
        const std::uint64_t uncompressedSize = readU32(data, offset + 22);
        const std::size_t nameLength = readU16(data, offset + 26);
        const std::size_t extraLength = readU16(data, offset + 28);
        const std::uint64_t dataStart = offset + localHeaderSize + nameLength + extraLength;
        if (dataStart > data.size()) {
            throw CatalogDistributionError::corruptArchive();
        }
        const auto name = data.substr(offset + localHeaderSize, nameLength);
        if (!UTF8::isValid(name)) {
            throw CatalogDistributionError::corruptArchive();
        }
        if (isUnsafeName(name)) {
            throw CatalogDistributionError::unsafeArchivePath();
        }
        if ((flags & dataDescriptorFlag) != 0) {
            throw CatalogDistributionError::corruptArchive();
        }
        const std::uint64_t dataEnd = dataStart + compressedSize;
        if (dataEnd > data.size()) {
            throw CatalogDistributionError::corruptArchive();
        }
        const auto entryData = data.substr(dataStart, compressedSize);
        std::string inflated;
        std::string_view content;
        if (method == methodDeflate) {
            inflated = RawDeflate::inflate(entryData, uncompressedSize);
            content = inflated;
        } else if (method == methodStored) {
            content = entryData;
        } else {
            throw CatalogDistributionError::corruptArchive();
        }
        if (uncompressedSize != 0 && uncompressedSize != content.size()) {
            throw CatalogDistributionError::corruptArchive();
        }
        if (isWanted(name)) {
            AtomicFile::replace(destination / std::string(name), content);
            written.emplace_back(name);
        }
        offset = dataEnd;
        if (written.size() == 2) {
            break;
        }
    }
    if (written.empty()) {
        throw CatalogDistributionError::corruptArchive();
    }
    return written;
}

} // namespace tessavane::StoredZipExtractor

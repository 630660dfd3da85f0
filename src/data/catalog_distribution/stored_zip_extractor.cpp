/*
 * Walks a zip from its first byte, local header by local header, and extracts the two wanted
 * entries into a folder. For each header, readEntry checks the framing and yields views into the
 * archive; writeContent then streams the content through the CRC-32, the optional SHA-256 and the
 * temporary file. One byte budget is shared by the entries visited, unwanted ones included. The
 * files are committed only after the walk has ended without an error, so a broken second entry
 * leaves neither of them committed.
 */
#include "data/catalog_distribution/stored_zip_extractor.h"

#include "data/catalog_distribution/raw_deflate.h"
#include "foundation/checksum/concurrent_sha256.h"
#include "foundation/files/atomic_file.h"
#include "foundation/text/utf8_validation.h"
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace tessavane::StoredZipExtractor {

namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::size_t localHeaderSize = 30;
constexpr std::uint16_t dataDescriptorFlag = 1U << 3;
constexpr std::uint16_t methodStored = 0;
constexpr std::uint16_t methodDeflate = 8;

// Zip numbers are little-endian: the bytes 34 12 read as 0x1234. The unsigned casts keep a byte
// above 0x7F from spreading its sign into the high bits. The caller makes sure that offset + 1
// lies inside the data.
std::uint16_t readU16(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      (static_cast<unsigned char>(data[offset + 1]) << 8));
}

// Joins two halves, the low one first, so the bytes 50 4B 03 04 give the header signature. The
// high half is widened before the shift, which could otherwise overflow a signed int.
std::uint32_t readU32(std::string_view data, std::size_t offset)
{
    return static_cast<std::uint32_t>(readU16(data, offset)) |
           (static_cast<std::uint32_t>(readU16(data, offset + 2)) << 16);
}

// Refuses ".." anywhere in the name and not just as a path part, so "notes..txt" fails as well.
bool isUnsafeName(std::string_view name)
{
    return name.find("..") != std::string_view::npos || name.starts_with('/') || name.starts_with('\\');
}

// The match is exact: "data/catalog.sqlite" or "Manifest.json" is checked like any other entry but
// not extracted.
bool isWanted(std::string_view name)
{
    return name == "catalog.sqlite" || name == "manifest.json";
}

// One local file header with its entry's data, checked for everything that can be told before the data is read.
struct LocalEntry {
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    // The uncompressed size from the header. It caps the inflating, and the content must then
    // match it exactly.
    std::uint64_t statedSize = 0;
    // Like the data below, a view into the archive, which has to outlive the entry.
    std::string_view name;
    std::string_view data;
    // The offset just past the data, where the next header is expected.
    std::size_t end = 0;
};

// Needs a full fixed-size header at the offset, which the walk's loop condition guarantees. The
// parts of variable length are checked against the archive's end here.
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
    // The name and the extra field sit between the fixed header and the data. At offset 0, a
    // 14-byte name and no extra field put the data at 30 + 14 + 0 = 44.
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
    // Copied for the messages below, once the name is known to be valid UTF-8.
    const std::string name(entry.name);
    // With this flag the local header does not carry the real sizes, so neither the data's end nor
    // the next header could be located from it.
    if ((flags & dataDescriptorFlag) != 0) {
        throw CatalogDistributionError::corruptArchive(name + " keeps its sizes in a trailing data descriptor");
    }
    // The sum is taken in 64 bits, so a compressed size near 4 GiB cannot wrap around to a small
    // end that would pass the check.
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

// Continues a running checksum: the CRC of "ab" is that of "b" started from that of "a". crc32_z
// takes the length as a size_t, so no piece has to be split to fit zlib's 32-bit count.
std::uint32_t updatedCRC(std::uint32_t crc, std::string_view bytes)
{
    return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

struct WrittenContent {
    std::uint64_t length = 0;
    // SHA-256 of the content, for an entry written with `hashed`.
    std::optional<std::string> sha256;
};

// Streams an entry's content into `file` (or nowhere, for an entry that is only checked). With `hashed`, the
// content's SHA-256 and CRC-32 are taken on another thread while it inflates, instead of reading the written file
// again. The content may not pass its stated size, nor `budget`, what is left of the archive's ceiling.
WrittenContent writeContent(const LocalEntry& entry, std::uint64_t budget, AtomicFile* file, bool hashed)
{
    const std::string name(entry.name);
    // Refused on the stated size alone, before any content is produced: with 100 bytes of budget
    // left, an entry that states 101 fails here.
    if (entry.statedSize > budget) {
        throw CatalogDistributionError::corruptArchive(name + " states " + std::to_string(entry.statedSize) +
                                                       " bytes, more than the package may hold");
    }
    const std::uint64_t limit = entry.statedSize;
    // An empty view has a null pointer, for which zlib returns the CRC's start value.
    auto crc = updatedCRC(0, {});
    // Declared after `crc`: dropped first, its thread ends before `crc` goes.
    std::optional<Checksum::ConcurrentSHA256> digest;
    if (hashed) {
        // The callback changes `crc` on the digest's thread, so this thread must not touch it
        // until the digest has finished.
        digest.emplace(Checksum::ConcurrentSHA256::defaultQueuedBytes,
                       [&crc](std::string_view block) { crc = updatedCRC(crc, block); });
    }
    // Shared by both methods: a stored entry arrives as one piece, a deflated one in several.
    // Without a digest the CRC is computed right here.
    const auto take = [&](std::string_view piece) {
        if (digest) {
            digest->update(piece);
        } else {
            crc = updatedCRC(crc, piece);
        }
        if (file) {
            file->write(piece);
        }
    };
    std::uint64_t length = 0;
    if (entry.method == methodStored) {
        // Too much stored data is refused before a byte is written; too little is caught by the
        // length comparison further down.
        if (entry.data.size() > limit) {
            throw CatalogDistributionError::corruptArchive(name + " holds more than its stated size");
        }
        take(entry.data);
        length = entry.data.size();
    } else {
        // Adds the entry's name to an error from the inflating. Exceptions of other types pass
        // through as they are.
        try {
            length = RawDeflate::inflate(entry.data, limit, take);
        } catch (const CatalogDistributionError& error) {
            throw CatalogDistributionError::corruptArchive(
                name + ": " + (error.detail().empty() ? std::string("a broken deflate stream") : error.detail()));
        }
    }
    WrittenContent written{.length = length};
    if (digest) {
        // Ends the hash's thread: `crc` is final from here.
        written.sha256 = digest->hexDigest();
    }
    // The limit has already stopped content that is too long, so this catches content that ends
    // early, such as 90 bytes where 100 were stated.
    if (length != entry.statedSize) {
        throw CatalogDistributionError::corruptArchive(name + " holds " + std::to_string(length) +
                                                       " bytes, not the stated " + std::to_string(entry.statedSize));
    }
    if (crc != entry.crc32) {
        throw CatalogDistributionError::corruptArchive(name + " does not match its CRC-32");
    }
    return written;
}

[[noreturn]] void throwUnreadable(const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error("Cannot read the catalog package", path,
                                            std::error_code(error, std::generic_category()));
}

// Closes the descriptor on every way out of the read, thrown errors included. Copying is deleted
// because two owners would close the same descriptor twice. When opening fails, the constructor
// throws and the destructor does not run.
struct ReadDescriptor {
    explicit ReadDescriptor(const std::filesystem::path& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (descriptor < 0) {
            throwUnreadable(path, errno);
        }
    }
    ~ReadDescriptor() { ::close(descriptor); }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;

    const int descriptor;
};

} // namespace

ArchiveBytes ArchiveBytes::read(const std::filesystem::path& path)
{
    const ReadDescriptor file(path);
    const int descriptor = file.descriptor;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        throwUnreadable(path, errno);
    }
    ArchiveBytes bytes;
    const auto size = static_cast<std::size_t>(status.st_size);
    // Every byte is overwritten by the read: zero-filling first would touch each page twice.
    bytes.m_data = std::make_unique_for_overwrite<char[]>(size);
    // A read may return less than was asked for, so the loop continues from what has arrived and
    // retries after a signal. A count of 0 means the file ended before the size taken above;
    // m_size then keeps the shorter length. Bytes appended since then are not read.
    while (bytes.m_size < size) {
        const auto count = ::read(descriptor, bytes.m_data.get() + bytes.m_size, size - bytes.m_size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throwUnreadable(path, errno);
        }
        if (count == 0) {
            break;
        }
        bytes.m_size += static_cast<std::size_t>(count);
    }
    return bytes;
}

std::vector<std::string> extract(const std::filesystem::path& zipPath, const std::filesystem::path& destination,
                                 std::uint64_t ceiling)
{
    return extractWithCatalogDigest(zipPath, destination, ceiling).names;
}

ExtractedPackage extractWithCatalogDigest(const std::filesystem::path& zipPath,
                                          const std::filesystem::path& destination, std::uint64_t ceiling)
{
    // The temporary bytes live until the call has finished, and the result holds strings of its
    // own, so no view outlives the buffer.
    return extractWithCatalogDigest(ArchiveBytes::read(zipPath).view(), destination, ceiling);
}

ExtractedPackage extractWithCatalogDigest(std::string_view data, const std::filesystem::path& destination,
                                          std::uint64_t ceiling)
{
    if (data.size() < localHeaderSize) {
        throw CatalogDistributionError::corruptArchive("the package is shorter than one entry header");
    }
    std::vector<std::string> names;
    std::optional<std::string> catalogSHA256;
    // Uncommitted until the walk succeeds; each removes its temporary file when dropped.
    std::vector<std::unique_ptr<AtomicFile>> files;
    std::uint64_t budget = ceiling;
    std::size_t offset = 0;
    // The offset cannot pass the end, because readEntry refuses an entry that does, so the
    // unsigned subtraction does not wrap. Anything but a local header signature ends the walk
    // without an error, as the central directory after the last entry does.
    while (data.size() - offset >= localHeaderSize && readU32(data, offset) == localHeaderSignature) {
        const auto entry = readEntry(data, offset);
        const bool wanted = isWanted(entry.name);
        // A second wanted entry would claim the same destination path. Unwanted names may repeat,
        // since nothing is written for them.
        if (wanted && std::find(names.begin(), names.end(), entry.name) != names.end()) {
            throw CatalogDistributionError::corruptArchive(std::string(entry.name) + " appears twice");
        }
        auto file = wanted ? std::make_unique<AtomicFile>(destination / std::string(entry.name)) : nullptr;
        // An unwanted entry gets no file, but is still inflated, checked against its CRC and
        // charged to the budget.
        auto written = writeContent(entry, budget, file.get(), entry.name == "catalog.sqlite");
        // Cannot drop below zero, as writeContent has refused a larger entry. A ceiling of 1000
        // and entries of 600 and 300 bytes leave 100.
        budget -= written.length;
        if (written.sha256) {
            catalogSHA256 = std::move(written.sha256);
        }
        if (wanted) {
            names.emplace_back(entry.name);
            files.push_back(std::move(file));
        }
        offset = entry.end;
        // Duplicates are refused above, so two names mean that both files are present. The rest of
        // the archive is not looked at.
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
        // The commits run one after the other: if the second throws, the first file is already
        // committed, and clearing the folder is left to the caller, as validatePackage does.
        file->commitWithoutFlush();
    }
    return {.names = std::move(names), .catalogSHA256 = std::move(catalogSHA256)};
}

} // namespace tessavane::StoredZipExtractor

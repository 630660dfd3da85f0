#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::StoredZipExtractor {

// The most one archive may inflate to, all its entries together. The largest real catalog database (English) is
// about 30 MB; this leaves room for catalogs sixteen times larger (the package benchmark's database is 400 MB), while
// a package that inflates without end is refused within about 1.5 s on a busy machine (inflating runs at some
// 400 MB/s there) and never claims more disk than this. An entry that states more is refused before it is read.
inline constexpr std::uint64_t inflatedSizeCeiling = 512ULL * 1024 * 1024;

// Walks a catalog package's consecutive local file headers from its first byte and writes out the entries named
// exactly "catalog.sqlite" and "manifest.json" (stored or deflated) into `destination`, an existing folder. Returns
// the names written, in archive order; the walk ends after both or where the local headers end (a central directory
// or trailing data). Every entry, wanted or not, is checked: a name with "..", or starting with "/" or "\", throws
// CatalogDistributionError::unsafeArchivePath; a truncated header or entry, a name that is not UTF-8, a trailing
// data descriptor (flag bit 3), a method other than stored or deflate, a broken deflate stream, a length differing
// from the stated one (a stated 0 included: without a data descriptor the header is the only statement of the size),
// a CRC-32 differing from the stated one, a wanted name seen twice, output past `ceiling`, or
// no wanted entry throw corruptArchive, with a detail naming the entry. Inflated bytes stream into hidden temporary
// files that replace their targets only once the whole walk succeeded, so a refused archive writes nothing; they are
// scratch copies, for a caller that checks them and copies them elsewhere, and are not flushed to the disk. An
// unreadable archive or a failed write throws std::filesystem::filesystem_error.
std::vector<std::string> extract(const std::filesystem::path& zipPath, const std::filesystem::path& destination,
                                 std::uint64_t ceiling = inflatedSizeCeiling);

// A package's bytes, read once into memory: what is hashed is then exactly what is extracted.
class ArchiveBytes {
public:
    // Reads the whole file into a buffer that is not zero-filled first. An unreadable file throws
    // std::filesystem::filesystem_error.
    static ArchiveBytes read(const std::filesystem::path& path);

    std::string_view view() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

struct ExtractedPackage {
    std::vector<std::string> names;
    // SHA-256 (lowercase hexadecimal) of the catalog.sqlite written, hashed as it inflated; none without one.
    std::optional<std::string> catalogSHA256;
};
// `extract`, giving the written catalog's SHA-256 as well.
ExtractedPackage extractWithCatalogDigest(const std::filesystem::path& zipPath,
                                          const std::filesystem::path& destination,
                                          std::uint64_t ceiling = inflatedSizeCeiling);
// The same over a package already read, for a caller that checks its bytes first.
ExtractedPackage extractWithCatalogDigest(std::string_view archive, const std::filesystem::path& destination,
                                          std::uint64_t ceiling = inflatedSizeCeiling);

} // namespace tessavane::StoredZipExtractor

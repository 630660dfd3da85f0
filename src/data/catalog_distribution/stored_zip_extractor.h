#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessavane::StoredZipExtractor {

// Walks a catalog package's consecutive local file headers from its first byte and writes out the entries named
// exactly "catalog.sqlite" and "manifest.json" (stored or deflated) into `destination`, an existing folder, each by
// one atomic replace. Returns the names written, in archive order; the walk ends after two. Every entry, wanted or
// not, is checked: a name with "..", or starting with "/" or "\", throws CatalogDistributionError::unsafeArchivePath;
// a truncated header or entry, a name that is not UTF-8, a trailing data descriptor (flag bit 3), a method other than
// stored or deflate, a broken deflate stream, a length differing from the stated one, or no wanted entry throw
// corruptArchive. An unreadable archive or a failed write throws std::filesystem::filesystem_error. Files written
// before a failure stay; clearing the folder is the caller's matter.
std::vector<std::string> extract(const std::filesystem::path& zipPath, const std::filesystem::path& destination);

} // namespace tessavane::StoredZipExtractor

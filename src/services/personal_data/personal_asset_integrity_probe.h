#pragma once

#include <cstdint>
#include <filesystem>

namespace tessavane::PersonalAssetIntegrityProbe {

struct FileCount {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
};

// The regular files below the folder, hidden files and folders skipped; nothing for a missing folder.
FileCount countFiles(const std::filesystem::path& folder);
// The same, counting only files named "original.jpg".
FileCount countScanOriginals(const std::filesystem::path& folder);

} // namespace tessavane::PersonalAssetIntegrityProbe

/*
 * Counts regular files and adds up their sizes in one recursive walk, which both public functions
 * share, one of them with a fixed file name as filter. File system errors stay in error codes:
 * when the walk fails to open or advance, it ends and the totals gathered so far are returned.
 */
#include "services/personal_data/personal_asset_integrity_probe.h"

#include <string_view>
#include <system_error>

namespace tessavane::PersonalAssetIntegrityProbe {

namespace fs = std::filesystem;

namespace {

FileCount count(const fs::path& folder, std::string_view onlyName)
{
    FileCount result;
    std::error_code error;
    // The status is taken without following links, so a folder that is itself a symbolic link
    // gives zero.
    if (!fs::is_directory(fs::symlink_status(folder, error))) {
        return result;
    }
    fs::recursive_directory_iterator entries(folder, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const auto name = entries->path().filename().native();
        if (name.starts_with('.')) {
            // Skipping the entry alone would still let the walk descend into a hidden folder.
            entries.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        // The first test follows links, so a link to a regular file passes it and needs the
        // second.
        if (!entries->is_regular_file(statusError) || entries->is_symlink(statusError)) {
            continue;
        }
        if (!onlyName.empty() && name != onlyName) {
            continue;
        }
        ++result.count;
        // A file whose size cannot be read still counts as one file, with 0 bytes.
        const auto size = entries->file_size(statusError);
        result.bytes += statusError ? 0 : static_cast<std::int64_t>(size);
    }
    return result;
}

} // namespace

FileCount countFiles(const fs::path& folder)
{
    return count(folder, {});
}

FileCount countScanOriginals(const fs::path& folder)
{
    return count(folder, "original.jpg");
}

} // namespace tessavane::PersonalAssetIntegrityProbe

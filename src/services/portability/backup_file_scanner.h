#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What one read of a file of a backup tells.
struct ScannedFile {
    std::string sha256;
    // The file is wholly UTF-8 text and names a stored credential.
    bool mentionsCredential = false;
};

// Reads the files of a backup once each through one buffer kept for all of them, so its many small pictures cost no
// allocation each: the SHA-256 of the bytes and the credential names in them, and a copy when asked, written from the
// same bytes. Failures throw std::filesystem::filesystem_error.
class BackupFileScanner {
public:
    ScannedFile scan(const std::filesystem::path& file);
    // Copies to a destination that does not exist yet (a link there counts as existing), creating its folder.
    ScannedFile copy(const std::filesystem::path& source, const std::filesystem::path& target);
    // As copy, but nothing is written when `twin` already holds the very same bytes as a regular file no other name
    // shares: a picture the live data holds as the backup has it stays where it is.
    ScannedFile copyUnlessTwin(const std::filesystem::path& source, const std::filesystem::path& target,
                               const std::filesystem::path& twin);

private:
    // The scan of `source` when `twin` holds the same bytes, else none.
    std::optional<ScannedFile> scanUnlessTwinDiffers(const std::filesystem::path& source,
                                                     const std::filesystem::path& twin);
    ScannedFile read(const std::filesystem::path& file, int copyDescriptor, const std::filesystem::path& target);

    std::string m_buffer;
    std::string m_twinBuffer;
};

} // namespace tessavane

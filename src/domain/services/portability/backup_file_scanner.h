#pragma once

#include <filesystem>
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

private:
    ScannedFile read(const std::filesystem::path& file, int copyDescriptor, const std::filesystem::path& target);

    std::string m_buffer;
};

} // namespace tessavane

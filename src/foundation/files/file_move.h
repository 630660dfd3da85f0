#pragma once

#include <filesystem>
#include <system_error>

namespace tessavane {

// Moves a whole file or folder to another name on its volume by one rename, replacing a file of that name: nothing
// is rewritten and nothing flushed. For bytes already complete where they are; a new version of a file is written
// through AtomicFile instead. Throws std::filesystem::filesystem_error, leaving `from` where it was.
void moveFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Same, reporting the failure in `error` instead of throwing.
void moveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) noexcept;

} // namespace tessavane

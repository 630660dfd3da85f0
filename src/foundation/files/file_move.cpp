/*
 * Hands each move to a single std::filesystem::rename, so a move to another volume fails rather
 * than turning into a copy.
 */
#include "foundation/files/file_move.h"

namespace tessavane {

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::rename(from, to);
}

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) noexcept
{
    std::filesystem::rename(from, to, error);
}

} // namespace tessavane

/*
 * Copies a file's bytes through a string stream; a file that cannot be opened gives none.
 */
#include "foundation/files/file_contents.h"

#include <fstream>
#include <sstream>

namespace tessavane {

std::optional<std::string> readFileContents(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream contents;
    // For an empty file this sets failbit on `contents`, not on `stream`, so the result is an
    // empty string rather than none.
    contents << stream.rdbuf();
    if (stream.bad()) {
        return std::nullopt;
    }
    return std::move(contents).str();
}

} // namespace tessavane

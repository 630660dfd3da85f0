#pragma once

#include <filesystem>
#include <string>

namespace tessavane {

// "file://" and the absolute form of `path` with every byte outside A-Z, a-z, 0-9 and "/-._~" percent-encoded,
// so SQLite reads no query or fragment out of a file name; callers append their own query ("?mode=ro").
std::string fileURI(const std::filesystem::path& path);

} // namespace tessavane

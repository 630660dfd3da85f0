#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessavane {

// The whole file as bytes; none when it is missing or cannot be read to its end.
std::optional<std::string> readFileContents(const std::filesystem::path& path);

} // namespace tessavane

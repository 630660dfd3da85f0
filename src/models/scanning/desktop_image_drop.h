#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// Splits dropped files into card images the scan import accepts and files it refuses, by name only.
namespace DesktopImageDrop {

struct Partition {
    std::vector<std::filesystem::path> accepted;
    std::vector<std::filesystem::path> rejected;

    friend bool operator==(const Partition&, const Partition&) = default;
};

// "jpg", "jpeg", "png", "heic".
const std::set<std::string>& allowedExtensions();

// A file is accepted when the text after the last dot of its name, lower-cased, is an allowed extension; each list
// keeps the input's order. Files are not opened.
Partition partition(const std::vector<std::filesystem::path>& files);

} // namespace DesktopImageDrop

} // namespace tessavane

/*
 * Sorts paths into two lists by looking up each lower-cased extension in one fixed set.
 */
#include "models/scanning/desktop_image_drop.h"

#include "foundation/text/text_folding.h"

namespace tessavane::DesktopImageDrop {
namespace {

std::string lowercasedExtension(const std::filesystem::path& file)
{
    // Only the last path component counts, so a dot in a folder name gives no extension. A name
    // such as ".png" does count as "png", which path::extension() would not report.
    const auto name = file.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    return Text::asciiLowercased(name.substr(dot + 1));
}

} // namespace

const std::set<std::string>& allowedExtensions()
{
    static const std::set<std::string> extensions{"jpg", "jpeg", "png", "heic"};
    return extensions;
}

Partition partition(const std::vector<std::filesystem::path>& files)
{
    Partition result;
    for (const auto& file : files) {
        if (allowedExtensions().contains(lowercasedExtension(file))) {
            result.accepted.push_back(file);
        } else {
            result.rejected.push_back(file);
        }
    }
    return result;
}

} // namespace tessavane::DesktopImageDrop

/*
 * Judges a path by its text alone, without touching the disk: it is split at each slash, every
 * part must be plain, and the leading parts must then name one of two permitted folders.
 */
#include "models/phone_collection_sync/local_collection_image_path.h"

#include <string>
#include <vector>

namespace tessavane::LocalCollectionImagePath {
namespace {

std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        // Empty parts are kept, so "a//b" gives "a", "" and "b" and a trailing slash gives a last
        // empty part; both are then refused.
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

bool isPlainComponent(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && part.find('\0') == std::string_view::npos &&
           part.find('\\') == std::string_view::npos;
}

} // namespace

bool isAccepted(std::string_view relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/') {
        return false;
    }
    const auto parts = components(relativePath);
    for (const auto part : parts) {
        if (!isPlainComponent(part)) {
            return false;
        }
    }
    // Three parts mean that something is named below the folder, not the folder itself.
    if (parts.size() >= 3 && parts[0] == "Images" && parts[1] == "Collection") {
        return true;
    }
    // The length test refuses a folder named just "card.user.", with no id after the prefix.
    return parts.size() >= 4 && parts[0] == "Images" && parts[1] == "Cards" && parts[2].starts_with("card.user.") &&
           parts[2].size() > std::string_view("card.user.").size();
}

} // namespace tessavane::LocalCollectionImagePath

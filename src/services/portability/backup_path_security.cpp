/*
 * Turns a relative path from a backup into a real location below its root, or refuses it. The text
 * is trimmed and its separators unified first, then its syntax is checked, and only then is the
 * file system looked at. Paths through real folders take a short route that remembers those
 * folders; when that route meets a link or an entry it cannot look at, the path is fully resolved
 * and compared with the root.
 */
#include "services/portability/backup_path_security.h"

#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tessavane::BackupPathSecurity {
namespace {

[[noreturn]] void refusePath()
{
    throw AppError::database("path");
}

std::string normalized(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) {
        // Text of blanks alone becomes empty, which the syntax check then refuses.
        return {};
    }
    std::string path(text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1));
    // Must come before the syntax check, which splits at "/" only: "a\..\b" becomes "a/../b" and
    // is refused for its "..".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void validateRelativeSyntax(const std::string& path)
{
    // Lowered for the URL test only, so "FILE:x" is caught while the path keeps its case.
    std::string lowered = path;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    const bool urlForm = lowered.starts_with("file:") || lowered.starts_with("http:") || lowered.starts_with("https:");
    if (path.empty() || path.find('\0') != std::string::npos || urlForm || path.front() == '/' || path.front() == '~' ||
        std::filesystem::path(path).is_absolute() || (path.size() >= 2 && path[1] == ':')) {
        refusePath();
    }
    std::size_t start = 0;
    while (true) {
        const auto end = path.find('/', start);
        const auto piece =
            std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Doubled and trailing slashes show up as empty pieces: "a//b" has one in the middle and
        // "a/" one at the end.
        if (piece.empty() || piece == "." || piece == "..") {
            refusePath();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

std::vector<std::string> components(const std::filesystem::path& path)
{
    std::vector<std::string> parts;
    for (const auto& part : path) {
        // A path ending in a slash iterates with an empty last part; dropping it makes "/a/b/" and
        // "/a/b" equal.
        if (!part.empty()) {
            parts.push_back(part.string());
        }
    }
    return parts;
}

} // namespace

std::filesystem::path resolvedURL(std::string_view relativePath, const std::filesystem::path& root)
{
    // This resolver lives for one call and its remembered folders go with it, so a caller with
    // many paths should keep a Resolver.
    return Resolver(root)(relativePath);
}

Resolver::Resolver(const std::filesystem::path& root)
    : m_realRoot(std::filesystem::weakly_canonical(root))
    , m_rootParts(components(m_realRoot))
{
}

// A path of checked syntax through real folders only: the root's real location with its components appended, found
// by looking at the components below the deepest folder already known. None when a component is a link or cannot be
// looked at.
std::optional<std::filesystem::path> Resolver::throughKnownFolders(const std::string& relative) const
{
    // Walks back from the longest parent: for "a/b/c.png" it tries "a/b", then "a", and with
    // neither known starts at the first component.
    auto known = relative.rfind('/');
    while (known != std::string::npos && !m_realFolders.contains(relative.substr(0, known))) {
        // At position 0 the subtraction would wrap round and start the search from the end again.
        known = known == 0 ? std::string::npos : relative.rfind('/', known - 1);
    }
    auto real = m_realRoot;
    std::size_t start = 0;
    if (known != std::string::npos) {
        real /= relative.substr(0, known);
        start = known + 1;
    }
    while (true) {
        const auto end = relative.find('/', start);
        real /= relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::error_code error;
        const auto type = std::filesystem::symlink_status(real, error).type();
        // Tested before the error, because a missing entry can set the error code as well.
        if (type == std::filesystem::file_type::not_found) {
            // Nothing below a missing entry can be a link.
            if (end != std::string::npos) {
                real /= relative.substr(end + 1);
            }
            return real;
        }
        if (error || type == std::filesystem::file_type::symlink) {
            return std::nullopt;
        }
        if (end == std::string::npos) {
            return real;
        }
        // Missing folders are not remembered, so one created later is still looked at. The last
        // component returns above and is not remembered either.
        if (type == std::filesystem::file_type::directory) {
            m_realFolders.insert(relative.substr(0, end));
        }
        start = end + 1;
    }
}

std::filesystem::path Resolver::operator()(std::string_view relativePath) const
{
    const auto path = normalized(relativePath);
    validateRelativeSyntax(path);
    if (auto real = throughKnownFolders(path)) {
        return *std::move(real);
    }
    // Reached only when the short route gave up. A link is not refused as such: what counts is
    // whether its real location lies below the root.
    const auto resolved = StoragePath::resolve(m_realRoot, path);
    if (!resolved) {
        refusePath();
    }
    std::error_code error;
    auto real = std::filesystem::weakly_canonical(*resolved, error);
    const auto parts = components(real);
    // Whole components are compared, so "/r/bc/x" is not taken to be inside "/r/b" as a comparison
    // of text would have it. The size test comes first because std::equal would otherwise read
    // past the end of the shorter list.
    if (error || parts.size() < m_rootParts.size() ||
        !std::equal(m_rootParts.begin(), m_rootParts.end(), parts.begin())) {
        refusePath();
    }
    return real;
}

bool isContained(const std::filesystem::path& location, const std::filesystem::path& root)
{
    std::error_code error;
    const auto rootParts = components(std::filesystem::weakly_canonical(root, error));
    const auto locationParts = components(std::filesystem::weakly_canonical(location, error));
    // A location with fewer components than the root, such as "/a" against "/a/b", cannot lie
    // inside it, and std::equal below relies on having enough of them.
    if (error || locationParts.size() < rootParts.size()) {
        return false;
    }
    return std::equal(rootParts.begin(), rootParts.end(), locationParts.begin());
}

} // namespace tessavane::BackupPathSecurity

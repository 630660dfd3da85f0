/*
 * Turns a relative path from a backup into a real location below a root, or refuses it. The text
 * is first trimmed and its separators unified, then its syntax is checked, and only then is the
 * file system asked where the path leads. That last step is needed because a harmless-looking path
 * can still leave the root through a symbolic link.
 */
#include "domain/services/portability/backup_path_security.h"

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
        return {};
    }
    // For "  a\b " first is 2 and the last kept index 4, so 3 characters are copied and become
    // "a/b".
    std::string path(text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1));
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void validateRelativeSyntax(const std::string& path)
{
    // Lowered only to compare the prefixes; the path itself keeps its case.
    std::string lowered = path;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    const bool urlForm = lowered.starts_with("file:") || lowered.starts_with("http:") || lowered.starts_with("https:");
    if (path.empty() || path.find('\0') != std::string::npos || urlForm || path.front() == '/' || path.front() == '~' ||
        std::filesystem::path(path).is_absolute() || (path.size() >= 2 && path[1] == ':')) {
        refusePath();
    }
    std::size_t start = 0;
    // Looks at each piece between slashes, the last one included: "a//b" and "a/" both yield an
    // empty piece and are refused.
    while (true) {
        const auto end = path.find('/', start);
        const auto piece =
            std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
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
        // A trailing slash gives an empty last element, which would make "/a/" differ from "/a".
        if (!part.empty()) {
            parts.push_back(part.string());
        }
    }
    return parts;
}

} // namespace

std::filesystem::path resolvedURL(std::string_view relativePath, const std::filesystem::path& root)
{
    return Resolver(root)(relativePath);
}

// m_rootParts is built from m_realRoot, so m_realRoot must stay declared first.
Resolver::Resolver(const std::filesystem::path& root)
    : m_realRoot(std::filesystem::weakly_canonical(root))
    , m_rootParts(components(m_realRoot))
{
}

std::filesystem::path Resolver::operator()(std::string_view relativePath) const
{
    const auto path = normalized(relativePath);
    validateRelativeSyntax(path);
    const auto resolved = StoragePath::resolve(m_realRoot, path);
    if (!resolved) {
        refusePath();
    }
    std::error_code error;
    // Follows links in the part that exists and keeps the rest, so a path to a missing file still
    // resolves.
    auto real = std::filesystem::weakly_canonical(*resolved, error);
    const auto parts = components(real);
    // The size test comes first because std::equal reads as many parts as the root has. Whole
    // components are compared, so "/data/backup2" does not pass for "/data/backup".
    if (error || parts.size() < m_rootParts.size() ||
        !std::equal(m_rootParts.begin(), m_rootParts.end(), parts.begin())) {
        refusePath();
    }
    return real;
}

// Applies none of the syntax rules above; only the two real locations are compared.
bool isContained(const std::filesystem::path& location, const std::filesystem::path& root)
{
    std::error_code error;
    const auto rootParts = components(std::filesystem::weakly_canonical(root, error));
    const auto locationParts = components(std::filesystem::weakly_canonical(location, error));
    if (error || locationParts.size() < rootParts.size()) {
        return false;
    }
    return std::equal(rootParts.begin(), rootParts.end(), locationParts.begin());
}

} // namespace tessavane::BackupPathSecurity

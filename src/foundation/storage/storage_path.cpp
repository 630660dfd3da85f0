#include "foundation/storage/storage_path.h"

#include "foundation/errors/app_error.h"

#include <algorithm>
#include <vector>

namespace tessavane::StoragePath {
namespace {

constexpr std::size_t maximumNameLength = 255;

bool isAcceptedComponent(std::string_view component)
{
    return !component.empty() && component != "." && component != "..";
}

bool hasForbiddenByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char byte) { return byte == '\0' || byte == '\\'; });
}

// The real location of `path`: the canonical path of its deepest entry that exists (a dangling symbolic link
// counts as existing, so it cannot hide where a write would land), with the missing components appended. None
// when that entry cannot be resolved.
std::optional<std::filesystem::path> realLocation(const std::filesystem::path& path)
{
    std::error_code error;
    auto existing = std::filesystem::absolute(path, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> missing;
    while (std::filesystem::symlink_status(existing, error).type() == std::filesystem::file_type::not_found &&
           existing.has_relative_path()) {
        if (!existing.filename().empty()) {
            missing.push_back(existing.filename());
        }
        existing = existing.parent_path();
    }
    auto real = std::filesystem::canonical(existing, error);
    if (error) {
        return std::nullopt;
    }
    for (auto component = missing.rbegin(); component != missing.rend(); ++component) {
        real /= *component;
    }
    return real;
}

bool liesWithin(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto pathComponent = path.begin();
    for (const auto& rootComponent : root) {
        if (rootComponent.empty()) {
            continue;
        }
        if (pathComponent == path.end() || *pathComponent != rootComponent) {
            return false;
        }
        ++pathComponent;
    }
    return true;
}

// Symbolic links inside the root may point anywhere, so the text alone cannot prove a path stays inside.
bool staysInsideOnDisk(const std::filesystem::path& path, const std::filesystem::path& root)
{
    const auto realRoot = realLocation(root);
    const auto realPath = realLocation(path);
    return realRoot && realPath && liesWithin(*realPath, *realRoot);
}

} // namespace

std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, std::string_view relative)
{
    if (relative.empty() || relative.front() == '/' || hasForbiddenByte(relative)) {
        return std::nullopt;
    }
    auto result = root;
    std::size_t start = 0;
    while (true) {
        const auto end = relative.find('/', start);
        const auto component = relative.substr(start, end == std::string_view::npos ? end : end - start);
        if (!isAcceptedComponent(component)) {
            return std::nullopt;
        }
        result /= std::filesystem::path(component);
        if (end == std::string_view::npos) {
            return staysInsideOnDisk(result, root) ? std::optional(result) : std::nullopt;
        }
        start = end + 1;
    }
}

std::filesystem::path resolveOrThrow(const std::filesystem::path& root, std::string_view relative)
{
    auto resolved = resolve(root, relative);
    if (!resolved) {
        throw AppError::cache("Invalid storage path");
    }
    return *resolved;
}

bool isSafeFileName(std::string_view identifier)
{
    if (identifier.empty() || identifier.size() > maximumNameLength || identifier == "." || identifier == "..") {
        return false;
    }
    return std::all_of(identifier.begin(), identifier.end(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code > 0x20 && code < 0x7f && byte != '/' && byte != '\\';
    });
}

} // namespace tessavane::StoragePath

#include "foundation/storage/storage_path.h"

#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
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

// The folders of the storage a collector may keep on another disk through a symbolic link: the picture folder, and
// the folders of each kind of picture in it. Nothing the application receives is written as a link, so a link there
// is the user's own.
constexpr std::string_view movableFolder = "Images";
constexpr std::array<std::string_view, 8> movableKindFolders{"Cards", "CatalogArtwork", "Collection", "Condition",
                                                             "Scans", "ScanIntake",     "Series",     "Sets"};

bool isLink(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::symlink;
}

// The user's own folder link the relative path goes through, deepest first, as a relative path; none without one.
std::optional<std::string> userFolderLink(const std::filesystem::path& root, std::string_view relative)
{
    if (!relative.starts_with(movableFolder) ||
        (relative.size() > movableFolder.size() && relative[movableFolder.size()] != '/')) {
        return std::nullopt;
    }
    if (relative.size() > movableFolder.size()) {
        const auto rest = relative.substr(movableFolder.size() + 1);
        const auto kind = rest.substr(0, rest.find('/'));
        if (std::ranges::find(movableKindFolders, kind) != movableKindFolders.end()) {
            const auto folder = std::string(movableFolder) + "/" + std::string(kind);
            if (isLink(root / folder)) {
                return folder;
            }
        }
    }
    return isLink(root / movableFolder) ? std::optional(std::string(movableFolder)) : std::nullopt;
}

// Symbolic links inside the root may point anywhere, so the text alone cannot prove a path stays inside. A path
// through the user's own folder link may lie anywhere inside that link's target.
bool staysInsideOnDisk(const std::filesystem::path& path, const std::filesystem::path& root, std::string_view relative)
{
    const auto realRoot = realLocation(root);
    const auto realPath = realLocation(path);
    if (!realRoot || !realPath) {
        return false;
    }
    if (liesWithin(*realPath, *realRoot)) {
        return true;
    }
    const auto link = userFolderLink(root, relative);
    if (!link) {
        return false;
    }
    const auto realFolder = realLocation(root / *link);
    return realFolder && liesWithin(*realPath, *realFolder);
}

std::atomic<std::uint64_t> refusedOutside{0};
std::mutex reportedMutex;
std::set<std::filesystem::path> reported;

// The first entry of the path, from the root down, that leads outside (a link away, or one that cannot be
// followed), and where it leads when that can be told.
std::pair<std::filesystem::path, std::string> escapingEntry(const std::filesystem::path& root,
                                                            std::string_view relative)
{
    auto entry = root;
    std::size_t start = 0;
    while (true) {
        const auto end = relative.find('/', start);
        entry /= std::filesystem::path(relative.substr(start, end == std::string_view::npos ? end : end - start));
        const auto prefix = relative.substr(0, end);
        if (!staysInsideOnDisk(entry, root, prefix) || end == std::string_view::npos) {
            std::error_code error;
            const auto target = std::filesystem::canonical(entry, error);
            return {entry, error ? "cannot be followed" : "leads to " + target.string()};
        }
        start = end + 1;
    }
}

// Counts the refusal and logs it once per entry that leads away, so a whole folder refused says so in one line.
void reportOutside(const std::filesystem::path& root, std::string_view relative)
{
    const auto count = refusedOutside.fetch_add(1) + 1;
    auto [entry, where] = escapingEntry(root, relative);
    {
        std::lock_guard lock(reportedMutex);
        if (!reported.insert(entry).second) {
            return;
        }
    }
    AppLogger(AppLogCategory::cache)
        .error("[Storage] refused a path outside the storage folder: " + entry.string() + " " + where +
               "; files reached through it are neither read nor written (" + std::to_string(count) +
               " refused so far)");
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
            if (!staysInsideOnDisk(result, root, relative)) {
                reportOutside(root, relative);
                return std::nullopt;
            }
            return result;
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

std::uint64_t refusedOutsideCount()
{
    return refusedOutside.load();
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

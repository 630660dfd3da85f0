#include "foundation/storage/storage_path.h"

#include "foundation/errors/app_error.h"

#include <algorithm>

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

bool isSafeIdentifier(std::string_view identifier)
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

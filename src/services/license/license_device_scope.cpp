#include "services/license/license_device_scope.h"

#include "foundation/checksum/checksum.h"

#include <fstream>
#include <iterator>

namespace tessavane::LicenseDeviceScope {
namespace {

// Both stay fixed once released: changing either voids every recorded acceptance.
constexpr std::string_view fingerprintLabel = "tessavane-license-v1:";
constexpr std::string_view fallbackIdentifier = "unknown-device";

bool isSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

} // namespace

std::optional<std::string> normalizedIdentifier(std::string_view raw)
{
    raw = raw.substr(0, raw.find('\0'));
    while (!raw.empty() && isSpace(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && isSpace(raw.back())) {
        raw.remove_suffix(1);
    }
    if (raw.empty()) {
        return std::nullopt;
    }
    return std::string(raw);
}

std::optional<std::string> machineIdentifier(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    const std::string contents{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return std::nullopt;
    }
    return normalizedIdentifier(contents);
}

std::string fingerprint(std::string_view text)
{
    std::string joined(fingerprintLabel);
    joined.append(text);
    return Checksum::sha256(joined);
}

const std::string& current()
{
    static const std::string scope = fingerprint(machineIdentifier().value_or(std::string(fallbackIdentifier)));
    return scope;
}

} // namespace tessavane::LicenseDeviceScope

#include "domain/models/catalog_distribution/catalog_artifact_name.h"

#include "foundation/text/unicode_scalars.h"

#include <optional>

namespace tessavane::CatalogArtifactName {
namespace {

std::string_view lastPathComponent(std::string_view url)
{
    if (const auto end = url.find_first_of("?#"); end != std::string_view::npos) {
        url = url.substr(0, end);
    }
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        url = url.substr(scheme + 3);
        const auto pathStart = url.find('/');
        url = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
    }
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

int hexValue(char character)
{
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// None when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            decoded.push_back(text[index]);
            continue;
        }
        if (index + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[index + 1]);
        const int low = hexValue(text[index + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    return decoded;
}

bool isUsable(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    const auto scalars = UnicodeScalars::decode(name);
    if (!scalars) {
        return false;
    }
    for (const char32_t scalar : *scalars) {
        if (!UnicodeScalars::isAlphanumeric(scalar) && scalar != U'-' && scalar != U'.' && scalar != U'_') {
            return false;
        }
    }
    return true;
}

} // namespace

std::string sanitized(std::string_view url, ChecksumSubject subject)
{
    const auto name = percentDecoded(lastPathComponent(url));
    if (name && isUsable(*name)) {
        return *name;
    }
    return subject == ChecksumSubject::catalogDatabase ? "catalog.sqlite" : "catalog-release.zip";
}

} // namespace tessavane::CatalogArtifactName

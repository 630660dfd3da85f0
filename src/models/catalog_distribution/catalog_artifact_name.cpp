/*
 * Derives a local file name from a download URL, falling back to a fixed name whenever the URL's
 * own last component is missing or refused. The component is split off first and percent-decoded
 * afterwards, and the character check runs on the decoded text.
 */
#include "models/catalog_distribution/catalog_artifact_name.h"

#include "foundation/text/percent_encoding.h"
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
        // Without a path the result is empty; otherwise the host would pass for a file name.
        url = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
    }
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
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
    // An escaped separator ("a%2Fb") decodes to "a/b" here, which isUsable then refuses because of
    // the slash.
    const auto name = PercentEncoding::decoded(lastPathComponent(url));
    if (name && isUsable(*name)) {
        return *name;
    }
    return subject == ChecksumSubject::catalogDatabase ? "catalog.sqlite" : "catalog-release.zip";
}

} // namespace tessavane::CatalogArtifactName

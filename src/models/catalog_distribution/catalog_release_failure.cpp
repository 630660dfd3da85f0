/*
 * Builds a failure's text once, at construction, from its kind and status, so text() and what()
 * only hand out the stored string. Both constructors end in the private one, which keeps kind,
 * status and text in step.
 */
#include "models/catalog_distribution/catalog_release_failure.h"

#include <string_view>

namespace tessavane {

namespace {

std::string_view caseName(CatalogReleaseFailure::Kind kind)
{
    using Kind = CatalogReleaseFailure::Kind;
    // Without a default branch a compiler can warn when a new kind has no name here.
    switch (kind) {
    case Kind::http:
        return "http";
    case Kind::offline:
        return "offline";
    case Kind::timeout:
        return "timeout";
    case Kind::network:
        return "network";
    case Kind::interrupted:
        return "interrupted";
    case Kind::zeroByte:
        return "zeroByte";
    case Kind::checksumMismatch:
        return "checksumMismatch";
    case Kind::corruptArchive:
        return "corruptArchive";
    case Kind::missingDatabase:
        return "missingDatabase";
    case Kind::invalidDatabase:
        return "invalidDatabase";
    case Kind::unsupportedSchema:
        return "unsupportedSchema";
    case Kind::appUpdateRequired:
        return "appUpdateRequired";
    case Kind::insufficientDisk:
        return "insufficientDisk";
    case Kind::filesystem:
        return "filesystem";
    case Kind::invalidDownloadURL:
        return "invalidDownloadURL";
    case Kind::swapFailed:
        return "swapFailed";
    case Kind::reopenFailed:
        return "reopenFailed";
    case Kind::cancelled:
        return "cancelled";
    case Kind::busy:
        return "busy";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

} // namespace

// Status 0 marks a kind without one. Passing Kind::http here would give the text "http(0)", so
// http failures go through the factory below.
CatalogReleaseFailure::CatalogReleaseFailure(Kind kind)
    : CatalogReleaseFailure(kind, 0)
{
}

CatalogReleaseFailure::CatalogReleaseFailure(Kind kind, std::int64_t statusCode)
    : m_kind(kind)
    , m_statusCode(statusCode)
    , m_text(caseName(kind))
{
    // Status 404 turns "http" into "http(404)"; the other kinds keep the bare name.
    if (kind == Kind::http) {
        m_text += "(" + std::to_string(statusCode) + ")";
    }
}

CatalogReleaseFailure CatalogReleaseFailure::http(std::int64_t statusCode)
{
    return CatalogReleaseFailure(Kind::http, statusCode);
}

} // namespace tessavane

/*
 * Builds the distribution errors and their text. The description is composed once, when the error
 * is made, so that what() can hand out a pointer to stored text without allocating or throwing. A
 * detail is added to that stored text only, which leaves caseDescription() free of it.
 */
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <utility>

namespace tessavane {

CatalogDistributionError::CatalogDistributionError(Kind kind, std::int64_t version, std::string objectName)
    : m_kind(kind)
    , m_version(version)
    , m_objectName(std::move(objectName))
{
    // Runs in the body because caseDescription() reads the kind, version and object name, which
    // must be set by then.
    m_description = caseDescription();
}

CatalogDistributionError CatalogDistributionError::wrongSchemaVersion(std::int64_t versionFound)
{
    return CatalogDistributionError(Kind::wrongSchemaVersion, versionFound);
}

CatalogDistributionError CatalogDistributionError::missingIndex(std::string objectName)
{
    return CatalogDistributionError(Kind::missingIndex, 0, std::move(objectName));
}

// With the detail "bad header" what() gives "corruptArchive: bad header", while caseDescription()
// still gives "corruptArchive".
CatalogDistributionError CatalogDistributionError::corruptArchive(std::string detail)
{
    CatalogDistributionError error(Kind::corruptArchive);
    error.m_detail = std::move(detail);
    // An empty detail adds no dangling ": ", so the error reads the same as one made without a
    // detail.
    if (!error.m_detail.empty()) {
        error.m_description += ": " + error.m_detail;
    }
    return error;
}

std::string CatalogDistributionError::caseDescription() const
{
    std::string text = catalogDistributionErrorKindName(m_kind);
    // Only these two kinds carry a payload; for the others the version and object name keep their
    // defaults and are not printed.
    if (m_kind == Kind::wrongSchemaVersion) {
        text += "(" + std::to_string(m_version) + ")";
    } else if (m_kind == Kind::missingIndex) {
        text += "(" + m_objectName + ")";
    }
    return text;
}

const char* catalogDistributionErrorKindName(CatalogDistributionError::Kind kind)
{
    using Kind = CatalogDistributionError::Kind;
    // There is no default label, so a compiler can warn when a new kind lacks its name here. The
    // text after the switch is reached only by a value outside the enumerators.
    switch (kind) {
    case Kind::wrongSchemaVersion:
        return "wrongSchemaVersion";
    case Kind::missingIndex:
        return "missingIndex";
    case Kind::packageChecksumMismatch:
        return "packageChecksumMismatch";
    case Kind::catalogChecksumMismatch:
        return "catalogChecksumMismatch";
    case Kind::corruptArchive:
        return "corruptArchive";
    case Kind::unsafeArchivePath:
        return "unsafeArchivePath";
    case Kind::wrongCatalogIdentifier:
        return "wrongCatalogIdentifier";
    case Kind::integrityFailed:
        return "integrityFailed";
    case Kind::networkUnavailable:
        return "networkUnavailable";
    case Kind::manifestUnavailable:
        return "manifestUnavailable";
    case Kind::incompatibleSchema:
        return "incompatibleSchema";
    case Kind::noCompatibleFullRelease:
        return "noCompatibleFullRelease";
    case Kind::smokeQueryFailed:
        return "smokeQueryFailed";
    case Kind::incrementalUnsupported:
        return "incrementalUnsupported";
    case Kind::identityCollision:
        return "identityCollision";
    case Kind::matchRejected:
        return "matchRejected";
    }
    return "unknown";
}

} // namespace tessavane

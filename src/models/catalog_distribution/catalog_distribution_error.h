#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tessavane {

// The error of the whole catalog distribution road: channel decoding, archive reading, package validation,
// projection, identity reconciliation and migration. It carries no user-facing wording; callers choose that. A
// refusal may add a detail for logs (what the archive did wrong); it takes no part in equality.
class CatalogDistributionError : public std::exception {
public:
    enum class Kind {
        wrongSchemaVersion,
        missingIndex,
        packageChecksumMismatch,
        catalogChecksumMismatch,
        corruptArchive,
        unsafeArchivePath,
        wrongCatalogIdentifier,
        integrityFailed,
        networkUnavailable,
        manifestUnavailable,
        incompatibleSchema,
        noCompatibleFullRelease,
        smokeQueryFailed,
        incrementalUnsupported,
        identityCollision,
        matchRejected,
    };

    static CatalogDistributionError wrongSchemaVersion(std::int64_t versionFound);
    static CatalogDistributionError missingIndex(std::string objectName);
    static CatalogDistributionError packageChecksumMismatch()
    {
        return CatalogDistributionError(Kind::packageChecksumMismatch);
    }
    static CatalogDistributionError catalogChecksumMismatch()
    {
        return CatalogDistributionError(Kind::catalogChecksumMismatch);
    }
    static CatalogDistributionError corruptArchive() { return CatalogDistributionError(Kind::corruptArchive); }
    // `detail` says what was wrong, for example "catalog.sqlite inflates past its stated 1000 bytes".
    static CatalogDistributionError corruptArchive(std::string detail);
    static CatalogDistributionError unsafeArchivePath() { return CatalogDistributionError(Kind::unsafeArchivePath); }
    static CatalogDistributionError wrongCatalogIdentifier()
    {
        return CatalogDistributionError(Kind::wrongCatalogIdentifier);
    }
    static CatalogDistributionError integrityFailed() { return CatalogDistributionError(Kind::integrityFailed); }
    static CatalogDistributionError networkUnavailable() { return CatalogDistributionError(Kind::networkUnavailable); }
    static CatalogDistributionError manifestUnavailable()
    {
        return CatalogDistributionError(Kind::manifestUnavailable);
    }
    static CatalogDistributionError incompatibleSchema() { return CatalogDistributionError(Kind::incompatibleSchema); }
    static CatalogDistributionError noCompatibleFullRelease()
    {
        return CatalogDistributionError(Kind::noCompatibleFullRelease);
    }
    static CatalogDistributionError smokeQueryFailed() { return CatalogDistributionError(Kind::smokeQueryFailed); }
    static CatalogDistributionError incrementalUnsupported()
    {
        return CatalogDistributionError(Kind::incrementalUnsupported);
    }
    static CatalogDistributionError identityCollision() { return CatalogDistributionError(Kind::identityCollision); }
    static CatalogDistributionError matchRejected() { return CatalogDistributionError(Kind::matchRejected); }

    Kind kind() const { return m_kind; }
    // The version found, for wrongSchemaVersion; 0 otherwise.
    std::int64_t versionFound() const { return m_version; }
    // The missing table, full-text table or index, for missingIndex; empty otherwise.
    const std::string& objectName() const { return m_objectName; }

    // What the refusal found wrong; empty when nothing was added.
    const std::string& detail() const { return m_detail; }

    // The case name with its payload in parentheses where it has one: "wrongSchemaVersion(2)",
    // "missingIndex(idx_cards_name)", "corruptArchive". Log lines write the error this way.
    std::string caseDescription() const;
    // The case description, then ": " and the detail when there is one.
    const char* what() const noexcept override { return m_description.c_str(); }

    friend bool operator==(const CatalogDistributionError& left, const CatalogDistributionError& right)
    {
        return left.m_kind == right.m_kind && left.m_version == right.m_version &&
               left.m_objectName == right.m_objectName;
    }

private:
    explicit CatalogDistributionError(Kind kind, std::int64_t version = 0, std::string objectName = {});

    Kind m_kind;
    std::int64_t m_version = 0;
    std::string m_objectName;
    std::string m_detail;
    std::string m_description;
};

// The case name alone: "wrongSchemaVersion".
const char* catalogDistributionErrorKindName(CatalogDistributionError::Kind kind);

} // namespace tessavane

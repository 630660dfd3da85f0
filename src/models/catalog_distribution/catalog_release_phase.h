#pragma once

#include "models/catalog_distribution/catalog_release_failure.h"
#include "models/catalog_distribution/catalog_release_offer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Bytes written by a running release download, and the length the server announced.
struct CatalogDownloadProgress {
    std::int64_t received = 0;
    std::optional<std::int64_t> total;

    friend bool operator==(const CatalogDownloadProgress&, const CatalogDownloadProgress&) = default;
};

// The state of the catalog release that the release controller publishes to the screens. Each case carries only
// its own payload; the accessors of other payloads give their empty value.
class CatalogReleasePhase {
public:
    enum class Kind {
        notInstalled,
        offline,
        current,
        installedUnversioned,
        updateAvailable,
        downloading,
        failed,
        integrityFailed,
        appUpdateRequired,
        incompatibleSchema,
        checking,
        verifying,
        preparing,
        installing,
        finishing,
        invalid,
    };

    // The initial phase.
    CatalogReleasePhase()
        : m_kind(Kind::checking)
    {
    }

    static CatalogReleasePhase notInstalled(CatalogReleaseOffer offer);
    static CatalogReleasePhase offline(std::optional<CatalogReleaseOffer> offer = std::nullopt);
    static CatalogReleasePhase current(std::string installed);
    static CatalogReleasePhase installedUnversioned(std::optional<std::string> published = std::nullopt);
    static CatalogReleasePhase updateAvailable(std::string installed, CatalogReleaseOffer offer);
    static CatalogReleasePhase downloading(std::int64_t received, std::optional<std::int64_t> total);
    static CatalogReleasePhase failed(CatalogReleaseFailure failure, std::optional<CatalogReleaseOffer> offer);
    static CatalogReleasePhase integrityFailed(std::optional<CatalogReleaseOffer> offer);
    static CatalogReleasePhase appUpdateRequired(std::optional<CatalogReleaseOffer> offer);
    static CatalogReleasePhase incompatibleSchema(std::int64_t schema, std::optional<CatalogReleaseOffer> offer);
    static CatalogReleasePhase checking() { return CatalogReleasePhase(Kind::checking); }
    static CatalogReleasePhase verifying() { return CatalogReleasePhase(Kind::verifying); }
    static CatalogReleasePhase preparing() { return CatalogReleasePhase(Kind::preparing); }
    static CatalogReleasePhase installing() { return CatalogReleasePhase(Kind::installing); }
    static CatalogReleasePhase finishing() { return CatalogReleasePhase(Kind::finishing); }
    static CatalogReleasePhase invalid() { return CatalogReleasePhase(Kind::invalid); }

    Kind kind() const { return m_kind; }
    // The offer of notInstalled, offline, updateAvailable and the four failure cases; none for the others.
    const std::optional<CatalogReleaseOffer>& offer() const { return m_offer; }
    // current, installedUnversioned and updateAvailable: a failed update of an installed catalog answers no.
    bool reportsInstalledCatalog() const;

    // The installed release of current and updateAvailable.
    const std::string& installed() const { return m_installed; }
    // The publication of installedUnversioned.
    const std::optional<std::string>& published() const { return m_published; }
    // The counts of downloading.
    std::int64_t received() const { return m_received; }
    const std::optional<std::int64_t>& total() const { return m_total; }
    // The failure of failed.
    const std::optional<CatalogReleaseFailure>& failure() const { return m_failure; }
    // The schema of incompatibleSchema.
    std::int64_t schema() const { return m_schema; }

    // The case name, as log lines and tests show it.
    std::string_view caseName() const;

    friend bool operator==(const CatalogReleasePhase&, const CatalogReleasePhase&) = default;

private:
    explicit CatalogReleasePhase(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    std::optional<CatalogReleaseOffer> m_offer;
    std::string m_installed;
    std::optional<std::string> m_published;
    std::int64_t m_received = 0;
    std::optional<std::int64_t> m_total;
    std::optional<CatalogReleaseFailure> m_failure;
    std::int64_t m_schema = 0;
};

} // namespace tessavane

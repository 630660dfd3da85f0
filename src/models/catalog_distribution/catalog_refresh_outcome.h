#pragma once

#include "models/catalog_distribution/catalog_distribution_error.h"

#include <string>
#include <variant>

namespace tessavane {

// What one refresh of the reference catalog from its channel ended with.
class CatalogRefreshOutcome {
public:
    enum class Kind {
        // The release was installed during this refresh.
        installed,
        // The installed release is up to date; nothing was downloaded.
        alreadyCurrent,
        // The refresh failed or found nothing usable; the catalog already present stays in use.
        preservedExistingCatalog,
        // The refresh failed or found nothing usable, and no catalog is present yet.
        waitingForCatalog,
    };

    static CatalogRefreshOutcome installed(std::string release) { return {Kind::installed, std::move(release)}; }
    static CatalogRefreshOutcome alreadyCurrent(std::string release)
    {
        return {Kind::alreadyCurrent, std::move(release)};
    }
    static CatalogRefreshOutcome preservedExistingCatalog(CatalogDistributionError error)
    {
        return {Kind::preservedExistingCatalog, std::move(error)};
    }
    static CatalogRefreshOutcome waitingForCatalog(CatalogDistributionError error)
    {
        return {Kind::waitingForCatalog, std::move(error)};
    }

    Kind kind() const { return m_kind; }
    // For installed and alreadyCurrent; empty otherwise.
    std::string release() const;
    // For preservedExistingCatalog and waitingForCatalog.
    const CatalogDistributionError* error() const { return std::get_if<CatalogDistributionError>(&m_payload); }

    friend bool operator==(const CatalogRefreshOutcome&, const CatalogRefreshOutcome&) = default;

private:
    CatalogRefreshOutcome(Kind kind, std::variant<std::string, CatalogDistributionError> payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    std::variant<std::string, CatalogDistributionError> m_payload;
};

} // namespace tessavane

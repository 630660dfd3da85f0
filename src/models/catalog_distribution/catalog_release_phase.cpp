/*
 * Builds the phases that carry data and answers questions about their kind. Each factory starts
 * from the private constructor, which sets only the kind, and then fills the fields belonging to
 * that kind. The remaining fields keep their defaults, so the defaulted comparison never sees
 * leftovers of another phase.
 */
#include "models/catalog_distribution/catalog_release_phase.h"

#include <utility>

namespace tessavane {

// The offer is required here, so a phase of this kind has one to show.
CatalogReleasePhase CatalogReleasePhase::notInstalled(CatalogReleaseOffer offer)
{
    CatalogReleasePhase phase(Kind::notInstalled);
    phase.m_offer = std::move(offer);
    return phase;
}

// Without an offer the phase says only that there is no connection; with one, the known release
// stays available to the screens.
CatalogReleasePhase CatalogReleasePhase::offline(std::optional<CatalogReleaseOffer> offer)
{
    CatalogReleasePhase phase(Kind::offline);
    phase.m_offer = std::move(offer);
    return phase;
}

// Takes only the installed release; offer() stays empty because there is nothing to download.
CatalogReleasePhase CatalogReleasePhase::current(std::string installed)
{
    CatalogReleasePhase phase(Kind::current);
    phase.m_installed = std::move(installed);
    return phase;
}

// For an installed catalog without a release text: installed() stays empty, and the publication
// may be absent too.
CatalogReleasePhase CatalogReleasePhase::installedUnversioned(std::optional<std::string> published)
{
    CatalogReleasePhase phase(Kind::installedUnversioned);
    phase.m_published = std::move(published);
    return phase;
}

// Needs both sides, since the screens show the installed release next to the offered one.
CatalogReleasePhase CatalogReleasePhase::updateAvailable(std::string installed, CatalogReleaseOffer offer)
{
    CatalogReleasePhase phase(Kind::updateAvailable);
    phase.m_installed = std::move(installed);
    phase.m_offer = std::move(offer);
    return phase;
}

// An absent total means the length is unknown, so no share of the download can be worked out.
CatalogReleasePhase CatalogReleasePhase::downloading(std::int64_t received, std::optional<std::int64_t> total)
{
    CatalogReleasePhase phase(Kind::downloading);
    phase.m_received = received;
    phase.m_total = total;
    return phase;
}

// The failure is required although its field is optional; the field is empty only in phases of
// other kinds.
CatalogReleasePhase CatalogReleasePhase::failed(CatalogReleaseFailure failure, std::optional<CatalogReleaseOffer> offer)
{
    CatalogReleasePhase phase(Kind::failed);
    phase.m_failure = std::move(failure);
    phase.m_offer = std::move(offer);
    return phase;
}

// Separate from failed and without a failure value: the kind alone tells the reason.
CatalogReleasePhase CatalogReleasePhase::integrityFailed(std::optional<CatalogReleaseOffer> offer)
{
    CatalogReleasePhase phase(Kind::integrityFailed);
    phase.m_offer = std::move(offer);
    return phase;
}

CatalogReleasePhase CatalogReleasePhase::appUpdateRequired(std::optional<CatalogReleaseOffer> offer)
{
    CatalogReleasePhase phase(Kind::appUpdateRequired);
    phase.m_offer = std::move(offer);
    return phase;
}

// Keeps the schema number beside the offer, because the offer may be absent.
CatalogReleasePhase CatalogReleasePhase::incompatibleSchema(std::int64_t schema,
                                                            std::optional<CatalogReleaseOffer> offer)
{
    CatalogReleasePhase phase(Kind::incompatibleSchema);
    phase.m_schema = schema;
    phase.m_offer = std::move(offer);
    return phase;
}

bool CatalogReleasePhase::reportsInstalledCatalog() const
{
    // Decided by kind alone. While an update is downloading or after it failed the answer is no,
    // even if an older catalog is installed.
    return m_kind == Kind::current || m_kind == Kind::installedUnversioned || m_kind == Kind::updateAvailable;
}

std::string_view CatalogReleasePhase::caseName() const
{
    // No default branch, so a compiler can point out a kind added without a name.
    switch (m_kind) {
    case Kind::notInstalled:
        return "notInstalled";
    case Kind::offline:
        return "offline";
    case Kind::current:
        return "current";
    case Kind::installedUnversioned:
        return "installedUnversioned";
    case Kind::updateAvailable:
        return "updateAvailable";
    case Kind::downloading:
        return "downloading";
    case Kind::failed:
        return "failed";
    case Kind::integrityFailed:
        return "integrityFailed";
    case Kind::appUpdateRequired:
        return "appUpdateRequired";
    case Kind::incompatibleSchema:
        return "incompatibleSchema";
    case Kind::checking:
        return "checking";
    case Kind::verifying:
        return "verifying";
    case Kind::preparing:
        return "preparing";
    case Kind::installing:
        return "installing";
    case Kind::finishing:
        return "finishing";
    case Kind::invalid:
        return "invalid";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

} // namespace tessavane

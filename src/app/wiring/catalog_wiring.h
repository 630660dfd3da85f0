#pragma once

#include <QCoroTask>

#include <memory>
#include <string>

namespace tessavane {

class CatalogDistributionService;
class CatalogProjectionStore;
class CatalogReleaseInstaller;
class CatalogReleasePublisher;
class CatalogSetEditingService;
class CollectionProgressStore;
class CoreWiring;
class EvolutionStore;
class PokemonCoverageRepository;
class TrustManifestPublisher;

// The catalog: its releases (the trust manifest, the release controller and installer, the channel road), the set
// editing, and the evolution and species coverage data built with each catalog.
class CatalogWiring {
public:
    CatalogWiring(const CoreWiring& core, const std::string& applicationVersion);
    ~CatalogWiring();
    CatalogWiring(const CatalogWiring&) = delete;
    CatalogWiring& operator=(const CatalogWiring&) = delete;

    // The one writer of set overrides and custom set logos; null without the catalog store or sync service.
    const std::shared_ptr<CatalogSetEditingService>& setEditing() const { return m_setEditing; }
    // Activated at launch, refreshed by the deferred launch work and each activation.
    TrustManifestPublisher& trustManifest() const { return *m_trustManifest; }
    // The catalog release: its phase, downloads and notices.
    CatalogReleasePublisher& catalogRelease() const { return *m_catalogRelease; }
    CatalogReleaseInstaller& catalogReleaseInstaller() const { return *m_catalogReleaseInstaller; }
    // Installs the channel's release when a channel is configured.
    CatalogDistributionService& catalogDistribution() const { return *m_catalogDistribution; }
    EvolutionStore& evolution() const { return *m_evolution; }
    PokemonCoverageRepository& pokemonCoverage() const;

    // The channel refresh off the main thread, its stages shown as the release phase, then one log line on its
    // outcome; a new catalog is announced to every page that shows catalog content.
    QCoro::Task<void> refreshChannel();
    // Off the main thread, gives a catalog projected before the species, energy types and card facts came with it
    // those facts from the installed package, once; a new catalog is then announced. A failure is logged and leaves
    // the catalog as it was.
    QCoro::Task<void> completeInstalledCatalogFacts();
    // Claims the current activation and runs its non-forced trust-manifest refresh; nothing when already claimed.
    QCoro::Task<void> refreshTrustManifestForActivation();
    // Going to the background opens the claim again, so the next activation refreshes.
    void releaseTrustManifestActivation();
    // Cancels a release download in flight: its controller goes with it. For the container's end alone: the release
    // is gone afterwards.
    void cancelReleaseWork();

private:
    const CoreWiring& m_core;
    std::shared_ptr<CatalogSetEditingService> m_setEditing;
    std::unique_ptr<TrustManifestPublisher> m_trustManifest;
    std::unique_ptr<EvolutionStore> m_evolution;
    std::unique_ptr<CollectionProgressStore> m_collectionProgress;
    std::unique_ptr<CatalogProjectionStore> m_projection;
    std::shared_ptr<CatalogReleaseInstaller> m_catalogReleaseInstaller;
    std::unique_ptr<CatalogReleasePublisher> m_catalogRelease;
    std::shared_ptr<CatalogDistributionService> m_catalogDistribution;
};

} // namespace tessavane

#pragma once

#include "foundation/files/volume_space.h"
#include "foundation/logging/app_logger.h"
#include "services/catalog_distribution/catalog_artifact_client.h"
#include "services/catalog_distribution/catalog_release_installing.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tessavane {

class CatalogProjectionStore;
class NotificationCenter;
enum class ChecksumSubject;

// Installs the catalog release the trust manifest offers: compatibility, https and free-space checks, download into
// the staging folder, SHA-256, unpacking, validation, slot swap, projection into the main database and the
// "tessavane.catalogStoreDidReplace" notification. One install at a time; a second one fails with `busy`.
class CatalogReleaseInstaller final : public CatalogReleaseInstalling {
public:
    // Free bytes of the volume holding a folder; none when they cannot be read.
    using AvailableBytes = std::function<std::optional<std::int64_t>(const std::filesystem::path& folder)>;
    // Moves a validated catalog into the current slot, given the release the main database was last projected
    // from; returns where the catalog to restore on a failed projection was kept.
    using Promote = std::function<std::optional<std::filesystem::path>(
        const std::filesystem::path& validated, const std::filesystem::path& storageRoot,
        const std::optional<std::string>& projectedRelease)>;

    struct Options {
        AvailableBytes availableBytes = VolumeSpace::availableBytes;
        Promote promote = installReference;
    };

    // `notifications` receives the replacement notice.
    CatalogReleaseInstaller(CatalogProjectionStore& projection, std::filesystem::path storageRoot,
                            std::string applicationVersion, CatalogArtifactClient client,
                            NotificationCenter& notifications);
    CatalogReleaseInstaller(CatalogProjectionStore& projection, std::filesystem::path storageRoot,
                            std::string applicationVersion, CatalogArtifactClient client,
                            NotificationCenter& notifications, Options options);

    void install(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                 const CancellationToken& cancellation = {}) override;
    void discardIncompleteStaging() override;
    void cancelDownload() override;

    static std::optional<std::filesystem::path> installReference(const std::filesystem::path& validated,
                                                                 const std::filesystem::path& storageRoot,
                                                                 const std::optional<std::string>& projectedRelease);

private:
    void runInstall(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                    const CancellationToken& cancellation);
    void checkFreeSpace(const CatalogReleaseOffer& offer);
    void download(const CatalogReleaseOffer& offer, const std::filesystem::path& destination, ProgressPipe& progress);
    void verifyDigest(const CatalogReleaseOffer& offer, const std::filesystem::path& artifact);
    std::filesystem::path preparedCatalog(const std::filesystem::path& artifact, ChecksumSubject subject);
    void validate(const std::filesystem::path& catalog, const std::string& release);
    void swapAndProject(const CatalogReleaseOffer& offer, const std::filesystem::path& catalog);

    CatalogProjectionStore& m_projection;
    std::filesystem::path m_storageRoot;
    std::string m_applicationVersion;
    CatalogArtifactClient m_client;
    NotificationCenter& m_notifications;
    Options m_options;
    AppLogger m_log{AppLogCategory::sync};

    std::mutex m_mutex;
    bool m_busy = false;
    std::shared_ptr<DownloadHandle> m_downloadHandle;
};

} // namespace tessavane

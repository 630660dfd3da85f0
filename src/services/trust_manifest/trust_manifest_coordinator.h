#pragma once

#include "foundation/logging/app_logger.h"
#include "models/trust_manifest/trust_manifest.h"
#include "services/trust_manifest/trust_manifest_snapshot.h"
#include "services/trust_manifest/trust_manifest_state.h"
#include "services/trust_manifest/trust_manifest_transport.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Owns the trust manifest for the running application: the built-in copy, the cached copy and the refresh state;
// fetches fresh copies when asked, stores accepted ones and publishes a snapshot after every change. Every method
// runs on the main thread; only the transport's network load runs elsewhere. Outcomes are recorded in the state
// and logged, never thrown.
class TrustManifestCoordinator {
public:
    using Clock = std::function<Timestamp()>;
    using SnapshotObserver = std::function<void(const TrustManifestSnapshot&)>;

    struct Configuration {
        std::filesystem::path storageRoot;
        // The built-in copy's bytes, when the application ships one.
        std::optional<std::string> bundledBytes;
        std::string endpoint;
        TrustManifestTransport transport;
        // The system clock when empty.
        Clock clock;
        std::string installedAppVersion = "1.0.0";
        std::string installedAppBuild = "1";
    };

    explicit TrustManifestCoordinator(Configuration configuration);
    ~TrustManifestCoordinator();
    TrustManifestCoordinator(const TrustManifestCoordinator&) = delete;
    TrustManifestCoordinator& operator=(const TrustManifestCoordinator&) = delete;

    // The endpoint from the process environment and the installed version and build of this build.
    static std::unique_ptr<TrustManifestCoordinator> live(const std::filesystem::path& storageRoot,
                                                          std::optional<std::string> bundledBytes,
                                                          TrustManifestTransport transport);

    // Loads the cached copy and the state and publishes the first full snapshot.
    void activate();
    // Calls `done` when the refresh it started or joined has ended. A non-forced request joins a running refresh;
    // a forced one waits for it and then fetches on its own.
    void refresh(bool force, std::function<void()> done = {});
    bool isRefreshing() const { return m_refreshRunning; }

    const TrustManifestSnapshot& snapshot() const { return m_snapshot; }
    // Told after every assignment of the snapshot, changed or not.
    void setSnapshotObserver(SnapshotObserver observer) { m_observer = std::move(observer); }

    void noteInstalledCatalog(const std::optional<std::string>& release, const std::optional<std::string>& checksum);
    void noteDownloadPhase(const std::string& phase);
    // Writes the state file; failures are ignored.
    void persistState();

    // Set and cleared only by the launch code, so each activation starts one refresh.
    bool activationClaimed() const { return m_activationClaimed; }
    void setActivationClaimed(bool claimed) { m_activationClaimed = claimed; }

    const std::filesystem::path& storageRoot() const { return m_storageRoot; }
    const std::string& endpoint() const { return m_endpoint; }
    bool requiresProductionEnvironment() const { return m_requiresProductionEnvironment; }
    const std::optional<TrustManifest>& bundled() const { return m_bundled; }
    const std::optional<TrustManifest>& cached() const { return m_cached; }
    const TrustManifestState& state() const { return m_state; }

private:
    void startRefresh(bool force, std::function<void()> done);
    void finishRefresh();
    void performRefresh(bool force);
    void handleFetch(TrustManifestFetchOutcome outcome);
    void handleResult(const TrustManifestFetchResult& result);
    void reject(const std::string& detail);
    void failTransport(const std::string& name);
    void failPersistence(const std::exception& error);
    void markSuccessfulFetch();
    bool shouldDeferNetworkRefresh() const;
    std::int64_t recommendedCheckInterval() const;
    std::optional<TrustManifest> effectiveManifest() const;
    void loadState();
    void publish(const std::string& source);
    Timestamp now() const;

    std::filesystem::path m_storageRoot;
    std::string m_endpoint;
    TrustManifestTransport m_transport;
    Clock m_clock;
    bool m_requiresProductionEnvironment = false;
    AppLogger m_log{AppLogCategory::sync};
    // The transport failure last written at the notice level; its repeats go to the info level until a fetch
    // succeeds.
    std::optional<std::string> m_reportedTransportFailure;
    std::optional<TrustManifest> m_bundled;
    std::optional<TrustManifest> m_cached;
    TrustManifestState m_state;
    TrustManifestSnapshot m_snapshot;
    SnapshotObserver m_observer;
    bool m_activationClaimed = false;
    bool m_refreshRunning = false;
    // Callers waiting for the running refresh, and forced requests waiting to run their own afterwards.
    std::vector<std::function<void()>> m_waiting;
    std::deque<std::function<void()>> m_forcedQueue;
    // Expires with the coordinator, so a fetch that completes later finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tessavane

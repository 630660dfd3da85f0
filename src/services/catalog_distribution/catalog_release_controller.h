#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_distribution/catalog_channel_check.h"
#include "models/catalog_distribution/catalog_release_phase.h"
#include "services/catalog_distribution/catalog_release_pipe.h"
#include "services/notices/notice_release_actions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class AppNoticeCenter;
class CatalogReleaseDatabase;
class CatalogReleaseInstalling;
class TrustManifestCoordinator;

// Decides the catalog release phase from the trust manifest, the installed catalog identity and the main
// database's catalog rows and integrity; runs and cancels the download and install of the offered release; and
// keeps the catalog notices in line with the phase. Lives on the main thread: database reads and the install run
// elsewhere through `dispatch`, and values from the installer come back through `post`.
class CatalogReleaseController final : public NoticeReleaseActions {
public:
    // Runs `work` away from the main thread, then `completion` on it.
    using Dispatch = std::function<void(std::function<void()> work, std::function<void()> completion)>;
    // Runs a function on the main thread later, in the order posted.
    using Post = std::function<void(std::function<void()>)>;
    using Clock = std::function<Timestamp()>;

    struct Configuration {
        std::shared_ptr<CatalogReleaseDatabase> database;
        TrustManifestCoordinator* manifests = nullptr;
        std::shared_ptr<CatalogReleaseInstalling> installer;
        std::string applicationVersion;
        Dispatch dispatch;
        Post post;
        // The system clock when empty; stamps the notices.
        Clock clock;
    };

    explicit CatalogReleaseController(Configuration configuration);
    ~CatalogReleaseController() override;
    CatalogReleaseController(const CatalogReleaseController&) = delete;
    CatalogReleaseController& operator=(const CatalogReleaseController&) = delete;

    // `checking` until the first evaluation.
    const CatalogReleasePhase& phase() const { return m_phase; }
    // The setup screen shows `checking` while it refreshes; sets no notice.
    void setPhase(CatalogReleasePhase phase);
    const std::optional<std::string>& installedRelease() const { return m_installedRelease; }
    std::optional<std::int64_t> installedSchemaVersion() const { return m_installedSchemaVersion; }
    // The installed release, else "Installed" while a catalog is reported, else "Not installed".
    std::string installedCatalogSummary() const;
    // From startDownload until the run, with its readiness check or follow-up evaluation, has ended.
    bool isDownloadRunning() const { return m_run != nullptr; }

    TrustManifestCoordinator& manifests() const { return *m_manifests; }
    CatalogReleaseInstalling& installer() const { return *m_installer; }
    const std::string& applicationVersion() const { return m_applicationVersion; }

    // Recomputes the installed release and the phase, logs the phase and reconciles the notices; changes nothing
    // while a transfer runs. `done` is called on the main thread when it has ended.
    void evaluate(std::function<void()> done = {});
    // Starts the download run of the current phase's offer; nothing when direct download is not allowed, a run or a
    // channel install exists or the phase offers nothing.
    void startDownload() override;
    // Stops the transfer and the run; the run then ends in `checking` and a fresh evaluation.
    void cancelDownload();

    // A catalog install on the channel road, which runs outside the controller: the stages sent through the pipe
    // ("downloading", "verifying", "installing", "finishing"; from any thread) show as the phase, as a download run's
    // do. Nothing shows while a download run exists.
    std::shared_ptr<StagePipe> beginChannelInstall();
    // The channel install has ended: a phase it set gives way to `checking` until the next evaluation.
    void endChannelInstall();
    bool isChannelInstallRunning() const { return m_channelInstall != nullptr; }
    // What the configured catalog channel published at its last read; none without a channel or before a read.
    const std::optional<CatalogChannelCheck>& channelCheck() const { return m_channelCheck; }
    // Tells the observer when the check differs from the one known.
    void noteChannelCheck(std::optional<CatalogChannelCheck> check);

    bool allowsDirectDownload() const override;
    void setAllowsDirectDownload(std::function<bool()> allows) { m_allowsDirectDownload = std::move(allows); }
    // Held weakly: a center gone receives nothing.
    void setNotices(std::weak_ptr<AppNoticeCenter> notices) { m_notices = std::move(notices); }
    // Told on the main thread after every change of the phase or the installed release.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

private:
    struct Readings;
    struct Run;

    void finishEvaluation(const Readings& readings);
    void showChannelStage(const std::string& stage);
    void runDownload(const CatalogReleaseOffer& offer);
    void finishInstall(const std::shared_ptr<Run>& run, std::exception_ptr error);
    void finishReadiness(const std::shared_ptr<Run>& run, std::int64_t cards,
                         const std::optional<std::string>& identityRelease, const std::optional<std::string>& check);
    void endRun();
    void apply(const CatalogReleaseFailure& failure, const std::optional<CatalogReleaseOffer>& offer);
    void publish(CatalogReleasePhase phase);
    void reconcileNotices();
    void logPhase() const;
    void changed();

    std::shared_ptr<CatalogReleaseDatabase> m_database;
    TrustManifestCoordinator* m_manifests;
    std::shared_ptr<CatalogReleaseInstalling> m_installer;
    std::string m_applicationVersion;
    Dispatch m_dispatch;
    Post m_post;
    Clock m_clock;
    AppLogger m_log{AppLogCategory::sync};

    CatalogReleasePhase m_phase = CatalogReleasePhase::checking();
    std::optional<std::string> m_installedRelease;
    std::optional<std::int64_t> m_installedSchemaVersion;
    // The running download run; at most one.
    std::shared_ptr<Run> m_run;
    // The stages of the channel road's install while it runs.
    std::shared_ptr<StagePipe> m_channelInstall;
    std::shared_ptr<int> m_channelInstallToken;
    std::optional<CatalogChannelCheck> m_channelCheck;
    bool m_acceptsProgress = false;
    bool m_ignoreStages = false;
    std::weak_ptr<AppNoticeCenter> m_notices;
    std::function<bool()> m_allowsDirectDownload;
    std::function<void()> m_observer;
    // Expires with the controller, so completions arriving later find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tessavane

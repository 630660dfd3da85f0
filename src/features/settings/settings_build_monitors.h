#pragma once

#include "models/catalog/reference_artwork.h"
#include "models/pricing/catalog_price_build_snapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tessavane {

class CatalogPriceBuildControls;
class ReferenceArtworkPrefetchCoordinator;
class SettingsActionFeedback;

// The background builds the settings page follows: the catalog price build and the reference artwork download,
// each read on demand and polled while the page is shown (the price build every 1 s while running, else 2 s; the
// artwork every 1 s while working, else 3 s), and the artwork download's own actions. Main thread only.
class SettingsBuildMonitors final : public QObject {
    Q_OBJECT

public:
    // Without a service its status stays as it is and its actions do nothing.
    SettingsBuildMonitors(std::shared_ptr<CatalogPriceBuildControls> catalogPriceBuild,
                          std::shared_ptr<ReferenceArtworkPrefetchCoordinator> referenceArtwork,
                          const SettingsActionFeedback& feedback, QObject* parent = nullptr);
    ~SettingsBuildMonitors() override;

    const CatalogPriceBuildSnapshot& catalogBuildSnapshot() const { return m_catalogBuildSnapshot; }
    const ReferenceArtworkStatus& referenceArtworkStatus() const { return m_referenceArtworkStatus; }

    QCoro::Task<void> readCatalogBuildSnapshot();
    QCoro::Task<void> readReferenceArtworkStatus();
    void startMonitors();
    void stopMonitors();

    QCoro::Task<void> downloadMissingReferenceArtwork();
    QCoro::Task<void> pauseReferenceArtwork();
    QCoro::Task<void> resumeReferenceArtwork();

signals:
    void changed();

private:
    // Runs `control` on a worker, then reads the status it left.
    QCoro::Task<void> controlReferenceArtwork(std::function<void(ReferenceArtworkPrefetchCoordinator&)> control);
    void schedulePriceBuildPoll();
    void scheduleReferenceArtworkPoll();

    std::shared_ptr<CatalogPriceBuildControls> m_catalogPriceBuild;
    std::shared_ptr<ReferenceArtworkPrefetchCoordinator> m_referenceArtwork;
    const SettingsActionFeedback& m_feedback;
    CatalogPriceBuildSnapshot m_catalogBuildSnapshot = CatalogPriceBuildSnapshot::idle();
    ReferenceArtworkStatus m_referenceArtworkStatus;
    QTimer m_priceBuildTimer;
    QTimer m_referenceArtworkTimer;
    bool m_monitorsRunning = false;
    // Drops the completions of work that outlives the part.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane

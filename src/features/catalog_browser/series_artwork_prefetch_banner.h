#pragma once

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/artwork/catalog_image_download_job.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QVBoxLayout;

namespace tessavane {

class CatalogBrowserViewModel;
class OfflineArtworkConfirmationPresenter;
class OfflineArtworkServices;

// What the series banner shows.
struct OfflineArtworkSeriesBannerContent {
    std::string seriesName;
    std::optional<ArtworkPrefetchScopeSummary> summary;
    std::optional<CatalogImageDownloadJob> downloadJob;
    bool isRunning = false;

    friend bool operator==(const OfflineArtworkSeriesBannerContent&,
                           const OfflineArtworkSeriesBannerContent&) = default;
};

// A series' artwork counts with its offline download, or the download's progress while it runs. Shown only with a
// summary that finds missing artwork or failures, or while work runs; holds no state and only calls its actions.
class OfflineArtworkSeriesBanner : public QWidget {
    Q_OBJECT

public:
    OfflineArtworkSeriesBanner(std::function<void()> onDownload, std::function<void()> onViewProgress,
                               QWidget* parent = nullptr);

    void setContent(const OfflineArtworkSeriesBannerContent& content);
    static bool isShown(const OfflineArtworkSeriesBannerContent& content);

private:
    void rebuild();

    std::function<void()> m_onDownload;
    std::function<void()> m_onViewProgress;
    std::optional<OfflineArtworkSeriesBannerContent> m_content;
    QWidget* m_body = nullptr;
};

// Where the browser page offers the offline download of the shown series' artwork, below its toolbar.
class SeriesArtworkPrefetchBanner : public QWidget {
    Q_OBJECT

public:
    // Without services it never shows. `openDownloadStatus` shows the download status page; none offers no button.
    SeriesArtworkPrefetchBanner(std::shared_ptr<OfflineArtworkServices> services,
                                std::function<void()> openDownloadStatus, QWidget* parent = nullptr);
    ~SeriesArtworkPrefetchBanner() override;

    // Finds the series the page shows (its scope, or the series filter) and loads that series' artwork summary; a
    // page of no single series shows no banner.
    QCoro::Task<void> refreshPrefetch(const CatalogBrowserViewModel* model);

    OfflineArtworkPrefetchViewModel* model() const { return m_model; }
    OfflineArtworkSeriesBanner* banner() const { return m_banner; }
    OfflineArtworkConfirmationPresenter* confirmation() const { return m_confirmation; }

private:
    void follow();

    std::shared_ptr<OfflineArtworkServices> m_services;
    std::function<void()> m_openDownloadStatus;
    QPointer<OfflineArtworkPrefetchViewModel> m_model;
    std::string m_seriesName;
    OfflineArtworkSeriesBanner* m_banner = nullptr;
    OfflineArtworkConfirmationPresenter* m_confirmation = nullptr;
};

} // namespace tessavane

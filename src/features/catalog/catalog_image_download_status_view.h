#pragma once

#include "models/artwork/catalog_image_download_job.h"

#include <QWidget>

#include <memory>
#include <string_view>

namespace tessavane {

class CatalogImageDownloadStatusSection;
class OfflineArtworkServices;
template <typename Value> class SnapshotFollower;

// The page of the catalog image download job: the status block over the download manager's job and history, which
// follows the job stream, queued onto the main thread, while the page is shown and stops when it is hidden. Its
// buttons ask the manager (pause, resume, cancel, the two retries over the job's own scope) or the prefetch
// coordinator (download missing, over the tracked sets and series) on a worker and change nothing themselves.
class CatalogImageDownloadStatusView : public QWidget {
    Q_OBJECT

public:
    // The route that shows the page on a navigation stack.
    static constexpr std::string_view routeType = "catalogImageDownload.status";

    explicit CatalogImageDownloadStatusView(std::shared_ptr<OfflineArtworkServices> services,
                                            QWidget* parent = nullptr);
    ~CatalogImageDownloadStatusView() override;

    CatalogImageDownloadStatusSection* section() const { return m_section; }
    bool isFollowing() const { return m_follower != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void observe();
    void retry(bool retryFailedOnly);

    std::shared_ptr<OfflineArtworkServices> m_services;
    CatalogImageDownloadStatusSection* m_section = nullptr;
    std::unique_ptr<SnapshotFollower<CatalogImageDownloadJob>> m_follower;
};

} // namespace tessavane

/*
 * Builds the page around one CatalogImageDownloadStatusSection and feeds it. Button presses travel
 * outward: each action copies the shared services into a worker call and returns at once, so no
 * result comes back through the button. What the user then sees arrives the other way, through the
 * job stream, which the page follows between showEvent and hideEvent and hands to the section as a
 * whole new job and history.
 */
#include "features/catalog/catalog_image_download_status_view.h"

#include "features/catalog/catalog_image_download_status_section.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/artwork_downloads/offline_artwork_services.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/snapshot_follower.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessavane {

CatalogImageDownloadStatusView::CatalogImageDownloadStatusView(std::shared_ptr<OfflineArtworkServices> services,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("catalogImageDownload.page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(localizedText("catalog_image_download.section_title"), this);
    title->setObjectName(QStringLiteral("catalogImageDownload.pageTitle"));
    title->setFont(TessavaneTypography::title2());
    layout->addWidget(title);

    // Wraps a call on the services as a button action. The services pointer and the call are
    // copied into the worker task on each press, so the button can be pressed again and the
    // services stay alive until the task ends, even if the page is destroyed meanwhile.
    const auto run = [services = m_services](std::function<void(OfflineArtworkServices&)> call) {
        return [services, call = std::move(call)] {
            if (services) {
                detached(onWorker([services, call] { call(*services); }), "steer the catalog image download");
            }
        };
    };
    CatalogImageDownloadStatusActions actions;
    actions.onPause = run([](OfflineArtworkServices& services) { services.pauseDownload(); });
    actions.onResume = run([](OfflineArtworkServices& services) { services.resumeDownload(); });
    actions.onCancel = run([](OfflineArtworkServices& services) { services.cancelDownload(); });
    actions.onRetryFailed = [this] { retry(true); };
    actions.onRetryRemaining = [this] { retry(false); };
    actions.onDownloadMissing = run([](OfflineArtworkServices& services) {
        services.startPrefetch(ArtworkPrefetchScope::trackedSets(
                                   localizedText("catalog_image_download.scope_tracked_sets_series").toStdString()),
                               false);
    });
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_section = new CatalogImageDownloadStatusSection(std::move(actions));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_section);
    layout->addWidget(scroll, 1);
}

// Defined here because the header only forward-declares SnapshotFollower, and destroying the
// unique_ptr needs the complete type.
CatalogImageDownloadStatusView::~CatalogImageDownloadStatusView() = default;

void CatalogImageDownloadStatusView::retry(bool retryFailedOnly)
{
    if (!m_services) {
        return;
    }
    // The job is read on the worker when the task runs, not at the press, so the retry takes the
    // scope of whichever job is current then; with no job nothing starts.
    detached(onWorker([services = m_services, retryFailedOnly] {
                 const auto job = services->currentJob();
                 if (job) {
                     services->startDownload(CatalogImageDownloadManager::prefetchScope(job->scope), retryFailedOnly);
                 }
             }),
             "retry the catalog image download");
}

void CatalogImageDownloadStatusView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    observe();
}

void CatalogImageDownloadStatusView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_follower.reset();
}

void CatalogImageDownloadStatusView::observe()
{
    // The follower doubles as the flag for being shown: a second show event without a hide between
    // them starts no second one. After a hide it is null, so the next show reads the current state
    // again.
    if (!m_services || m_follower) {
        return;
    }
    // The manager answers these from memory, under a short lock.
    m_section->setContent(m_services->currentJob(), m_services->recentHistory());
    m_follower = std::make_unique<SnapshotFollower<CatalogImageDownloadJob>>(
        m_services->jobStream(), this,
        [this](const CatalogImageDownloadJob& job) { m_section->setContent(job, m_services->recentHistory()); });
}

} // namespace tessavane

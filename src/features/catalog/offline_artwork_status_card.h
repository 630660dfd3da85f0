#pragma once

#include "models/artwork/artwork_prefetch_progress.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/artwork/catalog_image_download_job.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tessavane {

// What the card shows: the scope's coverage and the running work of the shared services.
struct OfflineArtworkStatusContent {
    ArtworkPrefetchScopeSummary summary;
    std::optional<ArtworkPrefetchProgress> progress;
    std::optional<CatalogImageDownloadJob> downloadJob;
    bool isRunning = false;

    friend bool operator==(const OfflineArtworkStatusContent&, const OfflineArtworkStatusContent&) = default;
};

struct OfflineArtworkStatusActions {
    std::function<void()> onDownload;
    std::function<void()> onRetryFailed;
    std::function<void()> onPause;
    std::function<void()> onResume;
    std::function<void()> onCancel;
    // Its button is left out when empty.
    std::function<void()> onViewProgress;
};

// How much of one scope's artwork and visual index is offline, the progress of running work (the download job's
// while it is active, else the prefetch run's) and the buttons that act on it. Holds no state: rebuilt whole from
// each content it is given. Counts above their totals show full bars beside the raw counts.
class OfflineArtworkStatusCard : public QWidget {
    Q_OBJECT

public:
    OfflineArtworkStatusCard(OfflineArtworkStatusActions actions, QWidget* parent = nullptr);

    void setContent(const OfflineArtworkStatusContent& content);
    const std::optional<OfflineArtworkStatusContent>& content() const { return m_content; }

    // Every card of a non-empty scope has its artwork and its features.
    static bool isReady(const ArtworkPrefetchScopeSummary& summary);

private:
    void rebuild();
    void addCoverage(const OfflineArtworkStatusContent& content);
    void addStatusRow(const QString& title, std::int64_t completed, std::int64_t total);
    void addPrefetchProgress(const ArtworkPrefetchProgress& progress);
    void addDownloadProgress(const CatalogImageDownloadJob& job);
    void addControlButtons(bool paused);
    void addActionButtons(const ArtworkPrefetchScopeSummary& summary);
    void addLabelledBar(double fraction, const QString& label);

    OfflineArtworkStatusActions m_actions;
    std::optional<OfflineArtworkStatusContent> m_content;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace tessavane

#pragma once

#include "models/artwork/catalog_image_download_job.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tessavane {

// The actions the block's buttons run; an absent one hides its button.
struct CatalogImageDownloadStatusActions {
    std::function<void()> onPause;
    std::function<void()> onResume;
    std::function<void()> onCancel;
    std::function<void()> onRetryFailed;
    std::function<void()> onRetryRemaining;
    std::function<void()> onDownloadMissing;
};

// The status of the catalog image download job: its state, counters, progress, the card being fetched, its times,
// the buttons its state allows and, while no job is active, the last three finished jobs. Holds no state of its own:
// it is rebuilt whole from each job and history it is given.
class CatalogImageDownloadStatusSection : public QWidget {
    Q_OBJECT

public:
    explicit CatalogImageDownloadStatusSection(CatalogImageDownloadStatusActions actions, QWidget* parent = nullptr);

    void setContent(std::optional<CatalogImageDownloadJob> job, std::vector<CatalogImageDownloadHistoryEntry> history);
    const std::optional<CatalogImageDownloadJob>& job() const { return m_job; }
    const std::vector<CatalogImageDownloadHistoryEntry>& history() const { return m_history; }
    // The texts of the lines shown, top to bottom, labelled rows as "label: value"; for tests and accessibility.
    QStringList lineTexts() const;

private:
    void rebuild();
    void addIdleRows();
    void addJobRows(const CatalogImageDownloadJob& job);
    void addPreparingBlock(const CatalogImageDownloadJob& job);
    void addJobLines(const CatalogImageDownloadJob& job);
    void addProgress(const CatalogImageDownloadJob& job);
    void addStats(const CatalogImageDownloadJob& job);
    void addCurrentItem(const CatalogImageDownloadJob& job);
    void addTimestamps(const CatalogImageDownloadJob& job);
    void addControls(const CatalogImageDownloadJob& job);
    void addHistory();
    void addLine(const QString& text, const QFont& font, QColor (*color)() = nullptr);
    void addRow(const QString& label, const QString& value, const char* valueName = nullptr);
    const std::function<void()>* handler(CatalogImageDownloadControl control) const;

    CatalogImageDownloadStatusActions m_actions;
    std::optional<CatalogImageDownloadJob> m_job;
    std::vector<CatalogImageDownloadHistoryEntry> m_history;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace tessavane

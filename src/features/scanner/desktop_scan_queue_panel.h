#pragma once

#include "foundation/ids/uuid.h"

#include <QWidget>

#include <optional>

class QListView;
class QMenu;
class QPushButton;
class QTimer;

namespace tessavane {

class DesktopScanImportViewModel;
class DesktopScanPictureCache;
class DesktopScanQueueRowDelegate;
class TzSectionHeader;

// The scan queue of the scan import page: the section header with the clear action (while there are jobs) and the
// list of every job, newest first, as the model orders them. Selecting a row selects its job unless the review
// actions are disabled; each row's context menu offers review, retry and removal; a reveal request of the model
// scrolls its row to the top. Row thumbnails (80 px) are decoded on workers and kept per job. Keeps no data of its
// own; the model must outlive it. Widgets carry "scanQueue.<part>" object names.
class DesktopScanQueuePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbnailMaxPixel = 80;

    explicit DesktopScanQueuePanel(DesktopScanImportViewModel& model, QWidget* parent = nullptr);
    ~DesktopScanQueuePanel() override;

    // The row's context menu, built for the job: "desktop.review", "desktop.retry_scan" and
    // "desktop.remove_from_queue", enabled as the job allows. Owned by `parent`.
    QMenu* contextMenu(const UUID& jobID, QWidget* parent);

    QListView* list() const { return m_list; }
    QPushButton* clearButton() const { return m_clear; }
    const DesktopScanPictureCache& thumbnails() const { return *m_thumbnails; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncJobs();
    void syncSelection();
    void userChangedSelection();
    void reveal();
    void openContextMenu(const QPoint& position);
    void repaintJob(const UUID& jobID);
    void syncSpinner();

    DesktopScanImportViewModel& m_model;
    DesktopScanPictureCache* m_thumbnails;
    DesktopScanQueueRowDelegate* m_delegate;
    TzSectionHeader* m_header;
    QPushButton* m_clear;
    QListView* m_list;
    QTimer* m_spinner;
    int m_spinnerPhase = 0;
    bool m_syncingSelection = false;
};

} // namespace tessavane

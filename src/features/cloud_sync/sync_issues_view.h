#pragma once

#include "foundation/paging/page_window.h"
#include "models/cloud_sync/personal_sync_exchange.h"
#include "models/cloud_sync/sync_bookkeeping.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace tessavane {

class CloudSyncScreenBackend;
class PaginationBarModel;
class TzPaginationBar;

// The open sync conflicts, oldest first, page by page with the shared page sizes; each row opens the review of its
// conflict. It settles nothing itself, and loads again each time it is shown.
class SyncIssuesView : public QWidget {
    Q_OBJECT

public:
    using OpenConflict = std::function<void(const SyncConflictRecord& conflict)>;

    SyncIssuesView(std::shared_ptr<CloudSyncScreenBackend> backend, OpenConflict openConflict,
                   QWidget* parent = nullptr);
    ~SyncIssuesView() override;

    const std::vector<SyncConflictRecord>& conflicts() const { return m_conflicts; }
    // The server's records set aside as unreadable, one line each under their own heading.
    const std::vector<QWidget*>& setAsideRows() const { return m_setAsideRows; }
    // The most set-aside records listed; the page's diagnostics give the whole count.
    static constexpr std::int64_t setAsideListLimit = 200;
    const PageWindow& page() const { return m_page; }
    // The conflicts of the page shown, one row each.
    const std::vector<QWidget*>& rows() const { return m_rows; }
    // Null until a conflict is listed.
    TzPaginationBar* paginationBar() const;
    PaginationBarModel& paginationModel() const { return *m_paginationModel; }

    QCoro::Task<void> load();

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows();
    void showSetAside();
    void setPage(const PageWindow& page);
    QCoro::Task<void> rememberPageSize(std::int64_t size);

    std::shared_ptr<CloudSyncScreenBackend> m_backend;
    OpenConflict m_openConflict;
    std::vector<SyncConflictRecord> m_conflicts;
    PageWindow m_page;
    PaginationBarModel* m_paginationModel;
    TzPaginationBar* m_paginationBar;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<QWidget*> m_rows;
    QWidget* m_setAsideHeading = nullptr;
    QVBoxLayout* m_setAsideLayout = nullptr;
    std::vector<PersonalSyncSetAsideRecord> m_setAside;
    std::vector<QWidget*> m_setAsideRows;
    std::int64_t m_loadGeneration = 0;
};

} // namespace tessavane

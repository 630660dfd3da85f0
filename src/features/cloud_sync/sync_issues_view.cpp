/*
 * Shows the stored sync conflicts as clickable rows, with the set-aside records as plain lines
 * beneath them. Each show event starts load(), which reads settings and both lists through a
 * worker call and touches the widget only after the await. setPage() then stores the window,
 * passes it to the pagination model and rebuilds the conflict rows, while showSetAside() rebuilds
 * the other list. Paging takes the opposite way: the model's windowWritten signal updates m_page
 * and redraws from the conflicts already held, without another read.
 */
#include "features/cloud_sync/sync_issues_view.h"

#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "features/cloud_sync/sync_conflict_texts.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// The page size of the settings when it is one of the options, else the default.
std::int64_t syncIssuesStoredPageSize(CloudSyncScreenBackend& backend)
{
    // A failed settings read only costs the stored size, not the two lists that the same worker
    // call reads next.
    try {
        const std::int64_t size = backend.loadSettings().itemsPerPage;
        const auto& options = PageWindow::pageSizeOptions;
        // A stored size of 37, if 37 is not among the options, gives the default, so the window
        // never takes a size the user could not have chosen.
        return std::find(options.begin(), options.end(), size) != options.end() ? size : PageWindow::defaultPageSize;
    } catch (...) {
        return PageWindow::defaultPageSize;
    }
}

// A row that opens its conflict: the title over the two-devices line.
QPushButton* syncIssuesConflictRow(const SyncConflictRecord& conflict, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setObjectName("cloud.issues.row");
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(4);
    const QString title = QString::fromStdString(SyncConflictTexts::rowTitle(conflict));
    auto* heading = desktopBrandLabel(title, TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    heading->setObjectName("cloud.issues.rowTitle");
    lines->addWidget(heading);
    QFont footnote = TessavaneTypography::caption();
    lines->addWidget(desktopBrandLabel(localizedText(SyncConflictTexts::explanationKey(conflict)), footnote,
                                       &TessavaneColor::textSecondary, row));
    // The labels lie on top of the button and would take the clicks meant for it. The search is
    // recursive and covers only children that exist by now, so a label added below this loop would
    // block clicks again.
    for (QWidget* child : row->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The button has no text of its own, so without this a screen reader would have no title to
    // read for it.
    row->setAccessibleName(title);
    // A push button computes its size hint from its own text and icon, not from a layout inside
    // it; without this minimum the two lines could be cut off.
    row->setMinimumHeight(lines->sizeHint().height());
    return row;
}

} // namespace

SyncIssuesView::SyncIssuesView(std::shared_ptr<CloudSyncScreenBackend> backend, OpenConflict openConflict,
                               QWidget* parent)
    : QWidget(parent)
    , m_backend(std::move(backend))
    , m_openConflict(std::move(openConflict))
    , m_paginationModel(new PaginationBarModel(PageWindow{}, this))
{
    setObjectName("cloud.issues");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(desktopBrandLabel(localizedText("cloud.issues"), TessavaneTypography::title2(),
                                        &TessavaneColor::textPrimary, content));
    // Conflict rows and set-aside rows each get a nested layout, so either list can be rebuilt
    // alone and the heading stays between them.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(2);
    column->addLayout(m_rowsLayout);
    m_setAsideHeading = desktopBrandLabel(localizedText("cloud.set_aside_title"), TessavaneTypography::headline(),
                                          &TessavaneColor::textPrimary, content);
    m_setAsideHeading->setObjectName("cloud.issues.setAsideTitle");
    m_setAsideHeading->hide();
    column->addWidget(m_setAsideHeading);
    m_setAsideLayout = new QVBoxLayout;
    m_setAsideLayout->setSpacing(2);
    column->addLayout(m_setAsideLayout);
    column->addStretch(1);
    outer->addWidget(new DesktopPageScroll(content, [] { return TessavaneColor::background(); }), 1);
    m_paginationBar = new TzPaginationBar(*m_paginationModel, this);
    m_paginationBar->hide();
    outer->addWidget(m_paginationBar, 0, Qt::AlignHCenter);

    // The handler redraws directly instead of calling setPage(), which would write the window back
    // into the model that has just announced it.
    connect(m_paginationModel, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        m_page = window;
        showRows();
    });
    // This callback only persists the chosen size; it redraws nothing.
    m_paginationModel->setOnPageSizeChange(
        [this](std::int64_t size) { detached(rememberPageSize(size), "remember the sync issues' page size"); });
}

SyncIssuesView::~SyncIssuesView() = default;

// The bar exists from construction on; null here means that the conflict list is empty, whatever
// the set-aside list holds.
TzPaginationBar* SyncIssuesView::paginationBar() const
{
    return m_conflicts.empty() ? nullptr : m_paginationBar;
}

void SyncIssuesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(load(), "load the sync issues");
}

// Loads may overlap, as each show starts one. Each takes the next generation number, and only the
// newest may apply its result: if loads 1 and 2 are both under way, load 1 finds m_loadGeneration
// at 2 when it resumes and leaves the widget alone, whichever read ends first.
QCoro::Task<void> SyncIssuesView::load()
{
    const std::int64_t generation = ++m_loadGeneration;
    const QPointer<SyncIssuesView> self(this);
    struct Read {
        std::int64_t pageSize = PageWindow::defaultPageSize;
        std::vector<SyncConflictRecord> conflicts;
        std::vector<PersonalSyncSetAsideRecord> setAside;
    };
    // The call holds its own shared pointer to the backend and fills a local Read, so it needs
    // nothing of the widget, which may be destroyed meanwhile.
    auto read = runOnWorker([backend = m_backend] {
        Read made;
        made.pageSize = syncIssuesStoredPageSize(*backend);
        // Each list is read in its own try block, so a failure in one leaves it empty and still
        // lets the other be shown.
        try {
            made.conflicts = backend->openConflicts();
        } catch (...) {
            made.conflicts.clear();
        }
        try {
            made.setAside = backend->setAsideRecords(setAsideListLimit);
        } catch (...) {
            made.setAside.clear();
        }
        return made;
    });
    auto outcome = co_await read;
    // The pointer test must come first, since m_loadGeneration belongs to the widget and cannot be
    // read once that is gone. Without a value the earlier content stays and loaded() is not
    // emitted.
    if (!self || generation != m_loadGeneration || !outcome.value) {
        co_return;
    }
    // The copy is taken after the await, so paging done while the read ran is the starting point.
    PageWindow page = m_page;
    page.setPageSize(outcome.value->pageSize);
    // The conflicts must be in place before setPage(), which reads them both for the bar's
    // visibility and for the rows.
    m_conflicts = std::move(outcome.value->conflicts);
    page.updateTotalCount(static_cast<std::int64_t>(m_conflicts.size()));
    m_setAside = std::move(outcome.value->setAside);
    setPage(page);
    showSetAside();
    // Emitted last, so that a listener finds both lists of rows already rebuilt.
    emit loaded();
}

QCoro::Task<void> SyncIssuesView::rememberPageSize(std::int64_t size)
{
    // Nothing of the page is touched once the write is under way: it may be closed before it ends.
    auto write = runOnWorker([backend = m_backend, size] { backend->persistPageSize(size); });
    co_await write;
}

// Every caller that changes the window from this side goes through here, which keeps m_page and
// the model equal. m_conflicts must already match the window's total count.
void SyncIssuesView::setPage(const PageWindow& page)
{
    m_page = page;
    m_paginationModel->setWindow(page);
    m_paginationBar->setVisible(!m_conflicts.empty());
    showRows();
}

// Rebuilds the rows from scratch. Deleting a row also takes it out of its layout, and clearing
// m_rows drops the dangling pointers, so pointers obtained through rows() last only until the next
// rebuild.
void SyncIssuesView::showRows()
{
    for (QWidget* row : m_rows) {
        delete row;
    }
    m_rows.clear();
    for (const SyncConflictRecord& conflict : m_page.slice(m_conflicts)) {
        auto* row = syncIssuesConflictRow(conflict, this);
        // The record is captured by copy, because the loop's reference no longer exists when the
        // click comes.
        connect(row, &QPushButton::clicked, this, [this, conflict] {
            if (m_openConflict) {
                m_openConflict(conflict);
            }
        });
        m_rowsLayout->addWidget(row);
        m_rows.push_back(row);
    }
}

// Works like showRows() but without paging: the whole list is shown, bounded by the limit passed
// when it was read. With no records the heading is hidden too.
void SyncIssuesView::showSetAside()
{
    for (QWidget* row : m_setAsideRows) {
        delete row;
    }
    m_setAsideRows.clear();
    m_setAsideHeading->setVisible(!m_setAside.empty());
    for (const auto& record : m_setAside) {
        // A dash stands in for a missing name, so an empty name with the reason "bad field" reads
        // "— — bad field".
        const auto name = record.recordName.empty() ? std::string("\u2014") : record.recordName;
        auto* row = desktopBrandLabel(QString::fromStdString(name + " \u2014 " + record.reason),
                                      TessavaneTypography::caption(), &TessavaneColor::textSecondary, this);
        row->setObjectName("cloud.issues.setAsideRow");
        row->setWordWrap(true);
        m_setAsideLayout->addWidget(row);
        m_setAsideRows.push_back(row);
    }
}

} // namespace tessavane

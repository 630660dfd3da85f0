/*
 * Keeps a list view, its thumbnails and a spinner timer in step with the scan jobs of the view
 * model. A job's row is its position in the model's job list, so rows are looked up by job id
 * whenever they are needed. Selection runs both ways: the review flow's selected id is pushed into
 * the list, and a user's choice is passed to the review flow, with a flag that stops the first
 * from being mistaken for the second. Job changes refresh thumbnails, clear button, selection and
 * spinner together in syncJobs().
 */
#include "features/scanner/desktop_scan_queue_panel.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_picture_cache.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "foundation/localization/localizable_resource.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {

namespace {

// Thumbnails kept at once: a screenful many times over, a few megabytes at 80 px.
constexpr std::size_t queueThumbnailCapacity = 1000;
// One tick moves the spinner by a twelfth of a turn, so a full turn takes 1.2 seconds.
constexpr auto queueSpinnerInterval = std::chrono::milliseconds(100);

// The position in jobs() doubles as the row in the list's model, so both must keep the same order.
// Gives nullopt when the job has left the queue, which callers must expect because ids can outlive
// their jobs.
std::optional<int> queueRowOf(const DesktopScanImportViewModel& model, const UUID& id)
{
    const auto& jobs = model.jobs();
    const auto found = std::find_if(jobs.begin(), jobs.end(), [&](const DesktopScanJob& job) { return job.id == id; });
    if (found == jobs.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - jobs.begin());
}

} // namespace

// The delegate is handed the thumbnail cache by reference, so m_thumbnails must stay declared
// before m_delegate: members are initialised in the order of their declaration. The finish of the
// thumbnails is fixed here, with the pixel ratio the application has at this moment.
DesktopScanQueuePanel::DesktopScanQueuePanel(DesktopScanImportViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_thumbnails(new DesktopScanPictureCache(
          thumbnailMaxPixel, queueThumbnailCapacity,
          DesktopScanPictureCache::Finish{
              .size = QSize(DesktopScanQueueRowDelegate::pictureWidth, DesktopScanQueueRowDelegate::pictureHeight),
              .radius = DesktopScanQueueRowDelegate::pictureCornerRadius,
              .devicePixelRatio = qApp->devicePixelRatio()},
          this))
    , m_delegate(new DesktopScanQueueRowDelegate(model, *m_thumbnails, this))
    , m_header(TzSectionHeader::localized(LocalizableResource{"desktop.scan_queue_section"}, std::nullopt))
    , m_clear(new QPushButton(localizedText("desktop.clear_scan_queue")))
    , m_list(new QListView)
    , m_spinner(new QTimer(this))
{
    setObjectName("scanQueue.panel");
    m_header->setObjectName("scanQueue.header");
    m_clear->setObjectName("scanQueue.clear");
    m_clear->setFlat(true);
    followBrandTextColor(m_clear, TessavaneColor::error);
    m_list->setObjectName("scanQueue.list");

    auto* header = new QHBoxLayout;
    header->addWidget(m_header, 1);
    header->addWidget(m_clear);

    auto* background = new TessavaneRoundedFill(TessavaneColor::surface, 12);
    background->setObjectName("scanQueue.listBackground");
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(4, 4, 4, 4);
    backgroundLayout->addWidget(m_list);

    // The header, button, list and background are created without a parent and get one through the
    // layouts.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(background, 1);

    m_list->setModel(model.jobsModel());
    // The view does not take ownership of a delegate; this one belongs to the panel.
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Following the model's selection must not scroll the list away from where the user is.
    m_list->setAutoScroll(false);
    // List and viewport stay unfilled so that the rounded background behind them shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    m_spinner->setInterval(queueSpinnerInterval);
    // The phase simply counts up; the painter reduces it to one turn.
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_delegate->setSpinnerPhase(++m_spinnerPhase);
        m_list->viewport()->update();
    });

    // The rows' words are worked out again before the list asks for them after a change.
    connect(model.jobsModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_delegate->invalidate(); });
    connect(&model, &DesktopScanImportViewModel::jobsChanged, this, &DesktopScanQueuePanel::syncJobs);
    // The delegate paints the selected row from the review flow's id and not from the view's
    // state, so the viewport must be repainted even when the list's own selection stays the same.
    connect(&model.review(), &DesktopScanReviewFlow::selectedIDChanged, this, [this] {
        syncSelection();
        m_list->viewport()->update();
    });
    connect(&model.review(), &DesktopScanReviewFlow::queueRevealChanged, this, &DesktopScanQueuePanel::reveal);
    // setModel() gives the list a new selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DesktopScanQueuePanel::userChangedSelection);
    connect(m_list, &QListView::customContextMenuRequested, this, &DesktopScanQueuePanel::openContextMenu);
    connect(m_clear, &QPushButton::clicked, &model, &DesktopScanImportViewModel::clearQueue);
    connect(m_thumbnails, &DesktopScanPictureCache::pictureReady, this, &DesktopScanQueuePanel::repaintJob);
    // Covers jobs that were in the model before the panel was built. The spinner still waits for
    // showEvent(), since the panel is not visible yet.
    syncJobs();
}

DesktopScanQueuePanel::~DesktopScanQueuePanel() = default;

// The spinner cannot start while the panel is hidden, so it is decided again here. The reveal
// request is read again too, in case it came while the panel was hidden.
void DesktopScanQueuePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncSpinner();
    reveal();
}

void DesktopScanQueuePanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_spinner->stop();
}

// Runs after every change of the jobs. A model reset empties the list's selection, so it has to be
// restored from the review flow here.
void DesktopScanQueuePanel::syncJobs()
{
    const auto& jobs = m_model.jobs();
    std::vector<UUID> ids;
    ids.reserve(jobs.size());
    for (const auto& job : jobs) {
        ids.push_back(job.id);
    }
    m_thumbnails->retain(ids);
    m_clear->setVisible(!jobs.empty());
    syncSelection();
    syncSpinner();
}

// Changing the selection emits selectionChanged before the call returns, so the flag must be set
// around both branches; otherwise userChangedSelection() would treat the model's choice as a
// click. A selected job that is not in the queue leaves the list without a selection.
void DesktopScanQueuePanel::syncSelection()
{
    m_syncingSelection = true;
    const auto& selected = m_model.review().selectedID();
    const auto row = selected ? queueRowOf(m_model, *selected) : std::nullopt;
    auto* selection = m_list->selectionModel();
    if (row) {
        const QModelIndex index = m_list->model()->index(*row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clearSelection();
    }
    m_syncingSelection = false;
}

void DesktopScanQueuePanel::userChangedSelection()
{
    if (m_syncingSelection) {
        return;
    }
    const auto rows = m_list->selectionModel()->selectedRows();
    const auto& jobs = m_model.jobs();
    std::optional<UUID> chosen;
    if (!rows.isEmpty() && rows.front().row() < static_cast<int>(jobs.size())) {
        chosen = jobs[static_cast<std::size_t>(rows.front().row())].id;
    }
    // No row and no selected id also count as equal.
    if (chosen == m_model.review().selectedID()) {
        return;
    }
    if (!chosen) {
        m_model.review().setSelectedID(std::nullopt);
    } else if (!m_model.review().reviewActionsDisabled()) {
        m_model.review().applySelection(*chosen);
    }
    // A refused change shows the model's selection again; an accepted one is already shown.
    syncSelection();
    m_list->viewport()->update();
}

void DesktopScanQueuePanel::reveal()
{
    const auto& request = m_model.review().queueReveal();
    if (!request) {
        return;
    }
    if (const auto row = queueRowOf(m_model, request->id)) {
        // Turning auto scroll off does not affect this direct call.
        m_list->scrollTo(m_list->model()->index(*row, 0), QAbstractItemView::PositionAtTop);
    }
}

// A job that has left the queue gives an empty menu, not null. The actions keep the job's id,
// since its row can change while the menu is open.
QMenu* DesktopScanQueuePanel::contextMenu(const UUID& jobID, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName("scanQueue.contextMenu");
    const auto row = queueRowOf(m_model, jobID);
    if (!row) {
        return menu;
    }
    const auto& job = m_model.jobs()[static_cast<std::size_t>(*row)];
    const QPointer<DesktopScanQueuePanel> self(this);

    auto* review = menu->addAction(localizedText("desktop.review"));
    review->setObjectName("scanQueue.review");
    review->setEnabled(job.result.has_value());
    connect(review, &QAction::triggered, this, [self, jobID] {
        // Checked at the click, because the review state can change after the menu was built.
        if (self && !self->m_model.review().reviewActionsDisabled()) {
            self->m_model.review().applySelection(jobID);
        }
    });

    auto* retry = menu->addAction(localizedText("desktop.retry_scan"));
    retry->setObjectName("scanQueue.retry");
    retry->setEnabled(!DesktopScanJob::isRemaining(job.status));
    connect(retry, &QAction::triggered, this, [self, jobID] {
        if (self) {
            self->m_model.jobRetry().retry(jobID);
        }
    });

    auto* remove = menu->addAction(localizedText("desktop.remove_from_queue"));
    remove->setObjectName("scanQueue.remove");
    connect(remove, &QAction::triggered, this, [self, jobID] {
        if (self) {
            self->m_model.remove(jobID);
        }
    });
    return menu;
}

void DesktopScanQueuePanel::openContextMenu(const QPoint& position)
{
    // The position is in viewport coordinates, so indexAt() takes it as it is and the viewport
    // maps it to the screen below.
    const QModelIndex index = m_list->indexAt(position);
    const auto& jobs = m_model.jobs();
    if (!index.isValid() || index.row() >= static_cast<int>(jobs.size())) {
        return;
    }
    QMenu* menu = contextMenu(jobs[static_cast<std::size_t>(index.row())].id, this);
    // popup() returns at once, so the menu deletes itself when closed; otherwise closed menus
    // would pile up as children of the panel.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

// A thumbnail can arrive after its job was removed; then there is nothing to repaint.
void DesktopScanQueuePanel::repaintJob(const UUID& jobID)
{
    if (const auto row = queueRowOf(m_model, jobID)) {
        m_list->update(m_list->model()->index(*row, 0));
    }
}

void DesktopScanQueuePanel::syncSpinner()
{
    const auto& jobs = m_model.jobs();
    const bool working = std::any_of(jobs.begin(), jobs.end(), [](const DesktopScanJob& job) {
        return DesktopScanStatusPresentation::showsSpinner(job.status);
    });
    // The timer runs only while the panel is visible and at least one job is working, so an idle
    // queue causes no repaints.
    if (working && isVisible()) {
        m_spinner->start();
    } else {
        m_spinner->stop();
    }
}

} // namespace tessavane

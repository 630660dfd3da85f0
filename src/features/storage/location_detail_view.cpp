/*
 * Shows one location as a scrolling page under a bar with an edit button. Control runs in a loop:
 * showing the page, a refresh notification or the editor's callback starts a load, the model
 * signals a new snapshot, and the whole column is torn down and built again from it. Width travels
 * separately, from the scrolled holder's resize events to the metric grid and action cards, and is
 * stored so that a rebuild can apply it again. Without a storage service there is no model, and
 * the page shows its default metrics and the empty state.
 */
#include "features/storage/location_detail_view.h"

#include "features/collection/collection_record_row.h"
#include "features/storage/binder_page_geometry.h"
#include "features/storage/binder_page_view.h"
#include "features/storage/location_detail_components.h"
#include "features/storage/location_editor_view.h"
#include "features/storage/storage_location_views.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "models/collection/storage_placement_text.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/queued_observer.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// A row of the page's lists that opens something when clicked.
class LocationDetailClickableRow : public QWidget {
public:
    // Takes over the content as its child and fills itself with it. The action is a plain
    // function, so the class needs no signal of its own.
    LocationDetailClickableRow(QWidget* content, std::function<void()> open, QWidget* parent)
        : QWidget(parent)
        , m_open(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        content->setParent(this);
        layout->addWidget(content);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Opening happens on release and inside the row, so a press can be cancelled by dragging
        // away before letting go. Other releases go to the base class, which leaves them for the
        // parent.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open) {
            m_open();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    // May be empty, in which case a click is treated like an unhandled release.
    std::function<void()> m_open;
};

QFrame* locationDetailDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("location.divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A stack of rows with a divider after every row but the last, on an elevated surface.
TessavaneSurface* locationDetailRowList(const char* identifier, const std::vector<QWidget*>& rows, int sideInset,
                                        QWidget* parent)
{
    auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 8, false, parent);
    surface->setObjectName(QString::fromLatin1(identifier));
    auto* stack = new QVBoxLayout(surface);
    stack->setContentsMargins(sideInset, 0, sideInset, 0);
    stack->setSpacing(0);
    // Three rows get two dividers. Comparing index + 1 with the size, instead of index with size -
    // 1, avoids an unsigned wrap; an empty list simply yields an empty surface.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        rows[index]->setParent(surface);
        stack->addWidget(rows[index]);
        if (index + 1 < rows.size()) {
            stack->addWidget(locationDetailDivider(surface));
        }
    }
    return surface;
}

} // namespace

LocationDetailView::LocationDetailView(LocationID locationID, StoragePageServices services, QWidget* parent)
    : QWidget(parent)
    , m_locationID(std::move(locationID))
    , m_services(std::move(services))
    , m_pagination(new PaginationBarModel({}, this))
{
    setObjectName(QStringLiteral("location.page"));
    if (m_services.storage) {
        // The members are used here because the parameters have already been moved from.
        m_model = new LocationDetailViewModel(m_locationID, m_services.storage, this);
    }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("location.topBar"));
    SchemeBackground::install(bar, &TessavaneColor::background, false);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 8, 20, 12);
    barRow->addStretch(1);
    m_edit = new StorageActionLabel("collection.edit_location", "pencil", StorageActionRank::secondary, bar);
    m_edit->setObjectName(QStringLiteral("location.edit"));
    barRow->addWidget(m_edit);
    page->addWidget(bar);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("location.content"));
    // The same 1080 at which usableWidth() stops growing; the two must change together or cards
    // and column no longer agree.
    m_content->setMaximumWidth(1080);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(20, 8, 20, 24);
    m_column->setSpacing(18);
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(m_content, 1, Qt::AlignTop | Qt::AlignLeft);
    // The holder is watched, not m_content, because its width is not capped at 1080 and so follows
    // the space the scroll area offers.
    holder->installEventFilter(this);
    page->addWidget(new DesktopPageScroll(
                        holder, [] { return TessavaneColor::background(); }, true, this),
                    1);

    connect(m_edit, &QAbstractButton::clicked, this, &LocationDetailView::openEditor);
    // The pagination callbacks check this pointer, which turns null once the page is destroyed,
    // before touching the model.
    const QPointer<LocationDetailView> self(this);
    m_pagination->setOnNavigate([self] {
        if (self && self->m_model) {
            // The window is read when the user navigates, so the model gets the page chosen at
            // that moment.
            detached(self->m_model->showPage(self->m_pagination->window()), "show a page of the location");
        }
    });
    m_pagination->setOnPageSizeChange([self](std::int64_t size) {
        if (self && self->m_model) {
            detached(self->m_model->persistPageSize(size), "store the page size of the location page");
        }
    });
    if (m_model) {
        connect(m_model, &LocationDetailViewModel::snapshotChanged, this, &LocationDetailView::rebuild);
        // The notification center is optional. The token is kept because the destructor has to
        // remove the observer, whose function uses this page.
        if (auto* center = m_services.storage->notifications) {
            m_observers.push_back(addQueuedObserver(*center, NotificationName::desktopRefresh, this,
                                                    [this] { detached(m_model->load(), "load the location page"); }));
        }
    }
    // Builds the page once before any load, so metrics and action cards are there from the start.
    rebuild();
}

LocationDetailView::~LocationDetailView()
{
    // Tokens exist only if storage and its notification center were present during construction,
    // so an empty list skips the dereference for pages without them.
    for (const NotificationCenter::Token token : m_observers) {
        m_services.storage->notifications->removeObserver(token);
    }
}

// Until a location has been loaded the general storage title stands in for its name.
QString LocationDetailView::navigationTitle() const
{
    if (m_model && m_model->location()) {
        return QString::fromStdString(m_model->location()->name);
    }
    return localizedText("collection.storage");
}

// Loading starts here and not in the constructor, so a page that is created but not shown loads
// nothing, and one shown again gets fresh data.
void LocationDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model) {
        detached(m_model->load(), "load the location page");
    }
}

bool LocationDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // A width of 0 carries no layout information and is ignored, which keeps the last useful
        // width stored.
        if (auto* area = qobject_cast<QWidget*>(watched); area && area->width() > 0) {
            applyWidth(area->width());
        }
    }
    // The event is passed on, not consumed, so the holder still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void LocationDetailView::applyWidth(double contentWidth)
{
    // Stored first because rebuild() creates new cards that have not seen a resize event and
    // applies this value to them.
    m_contentWidth = contentWidth;
    const double usable = LocationDetailPresentation::usableWidth(contentWidth);
    if (m_metrics) {
        m_metrics->setUsableWidth(usable);
    }
    // The cast drops fractions, so 300.5 becomes a card 300 wide.
    const int cardWidth = static_cast<int>(LocationDetailPresentation::actionCardWidth(usable));
    // Either card may be null, since clearContent() resets both pointers.
    for (LocationDetailActionCard* card : {m_auditCard, m_exportCard}) {
        if (card) {
            card->setFixedWidth(cardWidth);
        }
    }
}

void LocationDetailView::openEditor()
{
    // One editor at a time: a second click while m_editor is set does nothing. Without a loaded
    // location there is nothing to edit either.
    if (m_editor || !m_model || !m_model->location()) {
        return;
    }
    const QPointer<LocationDetailView> self(this);
    m_editor =
        LocationEditorView::present(window(), m_model->location(), m_services.storage, m_services.feedback, [self] {
            // The editor's callback may come after the page is gone, hence the check. It starts a
            // load, and the new snapshot then redraws the page.
            if (self && self->m_model) {
                detached(self->m_model->load(), "load the location page");
            }
        });
}

void LocationDetailView::clearContent()
{
    // takeAt() hands the layout item to the caller, and deleting the item does not delete its
    // widget, so both are released separately. The closing stretch is an item without a widget.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* shown = item->widget()) {
            // Deletion waits for the event loop, so a widget whose click led to this rebuild is
            // not destroyed during its own signal. Hiding it now keeps it from showing over the
            // new content in the meantime.
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
    // These point into the widgets just scheduled for deletion; left set, a resize before the next
    // build would reach them through applyWidth().
    m_metrics = nullptr;
    m_auditCard = nullptr;
    m_exportCard = nullptr;
    m_binder = nullptr;
    m_paginationBar = nullptr;
}

void LocationDetailView::rebuild()
{
    clearContent();
    // Declared before the reference below so that it lives as long as the reference may need it.
    const LocationDetailSnapshot empty;
    const LocationDetailSnapshot& snapshot = m_model ? m_model->snapshot() : empty;
    setWindowTitle(navigationTitle());
    // Matches the check in openEditor(): no loaded location, no editing.
    m_edit->setEnabled(snapshot.location.has_value());

    if (snapshot.location) {
        m_column->addWidget(new LocationDetailSummaryCard(*snapshot.location, snapshot.cardCount, m_content));
    }
    m_metrics = new LocationDetailMetricGrid(m_content);
    // Without a model this yields the two fixed tiles, quantity 0 and never audited.
    m_metrics->setMetrics(m_model ? m_model->metrics() : LocationDetailPresentation::metrics(0, std::nullopt, 0));
    m_column->addWidget(m_metrics);

    // Created without a parent; the section it is passed to below adopts it, and it is later
    // deleted along with that section.
    m_auditCard = new LocationDetailActionCard("audit.audit_binder", "checklist", StorageActionRank::prominent);
    m_auditCard->setObjectName(QStringLiteral("location.auditCard"));
    connect(m_auditCard, &QAbstractButton::clicked, this,
            [this] { m_services.navigation.open(StorageRoutes::inventoryIssues()); });
    m_column->addWidget(new LocationDetailSection("home.inventory", std::nullopt, m_auditCard, m_content));
    m_exportCard =
        new LocationDetailActionCard("audit.export_checklist", "square.and.arrow.up", StorageActionRank::secondary);
    m_exportCard->setObjectName(QStringLiteral("location.exportCard"));
    // The id is copied out and captured by value, so the click does not depend on a snapshot that
    // may have been replaced. Without an audit the route receives no session.
    const auto session = snapshot.latestAudit ? std::optional(snapshot.latestAudit->id) : std::nullopt;
    connect(m_exportCard, &QAbstractButton::clicked, this,
            [this, session] { m_services.navigation.open(StorageRoutes::auditExport(session, m_locationID)); });
    m_column->addWidget(new LocationDetailSection("collection.exports", std::nullopt, m_exportCard, m_content));

    if (!snapshot.childLocations.empty()) {
        addNestedLocations(snapshot.childLocations);
    }
    if (snapshot.location && BinderPageGeometry::showsBinderPage(*snapshot.location)) {
        auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 12, false);
        auto* inset = new QVBoxLayout(surface);
        inset->setContentsMargins(8, 8, 8, 8);
        // The binder draws from pocketRecords, a different list from the records shown in the
        // copies list below.
        m_binder = new BinderPageView(*snapshot.location, snapshot.pocketRecords, surface);
        inset->addWidget(m_binder);
        m_column->addWidget(new LocationDetailSection("collection.binder_view", std::nullopt, surface, m_content));
    }
    // The model is tested here because addCopies() dereferences it without a check of its own.
    if (m_model && snapshot.recordCount > 0) {
        addCopies();
    } else {
        m_column->addWidget(new LocationDetailEmptyState(m_content));
    }
    // Added last so that spare height collects at the bottom instead of spreading between the
    // sections.
    m_column->addStretch(1);
    // Has to follow the creation of grid and cards, which otherwise would keep their initial
    // widths until the next resize.
    applyWidth(m_contentWidth);
}

void LocationDetailView::addNestedLocations(const std::vector<CollectionLocation>& children)
{
    std::vector<QWidget*> rows;
    for (const auto& child : children) {
        auto* row = new LocationDetailClickableRow(
            new StorageLocationRow(child, false),
            [this, id = child.id] {
                // The id is captured by value because the row outlives the loop's reference to the
                // child. The route type comes from the services, so this page does not fix which
                // page opens.
                m_services.navigation.open(NavigationRoute{m_services.locationRouteType, id.rawValue()});
            },
            nullptr);
        row->setObjectName(QStringLiteral("location.nested.row"));
        row->setAccessibleDescription(localizedText("collection.open_location"));
        rows.push_back(row);
    }
    m_column->addWidget(new LocationDetailSection("collection.nested_locations", std::nullopt,
                                                  locationDetailRowList("location.nested", rows, 4, nullptr),
                                                  m_content));
}

// Needs a model. Lists the snapshot's records and puts the pagination bar below them; the
// heading's count is cardCount, while rebuild() decides by recordCount whether this list appears
// at all.
void LocationDetailView::addCopies()
{
    const LocationDetailSnapshot& snapshot = m_model->snapshot();
    std::vector<QWidget*> rows;
    for (const auto& record : snapshot.records) {
        auto* content = new QWidget;
        auto* padding = new QVBoxLayout(content);
        padding->setContentsMargins(0, 8, 0, 8);
        padding->addWidget(new CollectionRecordRow(record, content));
        // A copy whose page and slot yield no text gets no second line, and the row stays shorter.
        if (const auto placement = StoragePlacementText::text(record.item.page, record.item.slot)) {
            auto* where = desktopBrandLabel(QString::fromStdString(*placement), TessavaneTypography::caption(),
                                            &TessavaneColor::textSecondary, content);
            where->setObjectName(QStringLiteral("location.copy.placement"));
            // Under the row's texts, beside its picture.
            where->setContentsMargins(CollectionRecordRow::pictureWidth + 12, 0, 0, 0);
            padding->addWidget(where);
        }
        auto* row = new LocationDetailClickableRow(
            content,
            [this, id = record.item.id] {
                // The handler is optional; without it the row still takes the click but nothing
                // opens.
                if (m_services.openOwnedCopy) {
                    m_services.openOwnedCopy(id);
                }
            },
            nullptr);
        row->setObjectName(QStringLiteral("location.copy.row"));
        rows.push_back(row);
    }
    auto* cards = new QWidget;
    auto* stack = new QVBoxLayout(cards);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(locationDetailRowList("location.copies", rows, 8, cards));
    // The pagination model outlives rebuilds while the bar is new each time, so the model is
    // brought to the snapshot's page before a bar is built on it.
    m_pagination->setWindow(snapshot.page);
    m_paginationBar = new TzPaginationBar(*m_pagination, cards);
    m_paginationBar->setObjectName(QStringLiteral("location.pagination"));
    stack->addWidget(m_paginationBar);
    const QString count = QString::fromStdString(L10n::resolved("sets.card_count", "%lld Cards", {snapshot.cardCount}));
    m_column->addWidget(new LocationDetailSection("collection.cards_column", count, cards, m_content));
}

} // namespace tessavane

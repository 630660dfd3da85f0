/*
 * Builds the widgets under the page's two tabs: a grid of wanted cards and a list of tracked sets,
 * each with its own empty state. A body is a snapshot: it copies the model's rows for the current
 * page, makes one cell per row and puts them in a scroll area. Cells push a route when opened and
 * start a detached coroutine when their action is chosen. That coroutine goes through the feedback
 * center to the model, which deletes and reloads. Above the tracked sets sits a download banner,
 * which refreshBanner can replace without rebuilding the list.
 */
#include "features/card_details/catalog_destinations.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/wishlist/tracked_set_progress_row.h"
#include "features/wishlist/wishlist_view.h"
#include "foundation/localization/l10n.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/pricing/pricing_page_query.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "models/wishlist/wishlist_item.h"
#include "ui/components/kept_look_scroll_bar.h"
#include "ui/components/tz_busy_indicator.h"
#include "ui/components/tz_card_tile.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/adaptive_fill_width_grid.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace tessavane {
namespace {

namespace Lines = OfflineArtworkLines;

// A grid or list cell that opens on a click and offers one destructive action in its context menu and to
// accessibility. It shows one child at its top, as wide as the cell and as high as the child takes at that width, and
// places it itself: a layout of its own in every cell of a page would cost more than the child it places.
class ActionCell : public QWidget {
public:
    ActionCell(const QString& actionTitle, std::function<void()> open, std::function<void()> act, QWidget* parent)
        : QWidget(parent)
        , m_open(std::move(open))
    {
        m_action = new QAction(actionTitle, this);
        m_action->setObjectName(QStringLiteral("wishlist.cellAction"));
        connect(m_action, &QAction::triggered, this, [act = std::move(act)] { act(); });
        addAction(m_action);
    }

    QAction* action() const { return m_action; }

    // Expects a widget that is already a child of the cell, since it does not reparent it. The
    // cell keeps only a QPointer, so once the child is gone the size methods fall back to
    // QWidget's and nothing is placed.
    void setShown(QWidget* shown)
    {
        m_shown = shown;
        placeShown();
        updateGeometry();
    }

    QSize sizeHint() const override { return m_shown ? m_shown->sizeHint() : QWidget::sizeHint(); }
    bool hasHeightForWidth() const override { return m_shown && m_shown->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        // The child's minimum and maximum heights bound the answer: a child that wants 320 at this
        // width but may be at most 300 high gives 300.
        return m_shown ? std::clamp(m_shown->heightForWidth(width), m_shown->minimumHeight(), m_shown->maximumHeight())
                       : QWidget::heightForWidth(width);
    }

protected:
    bool event(QEvent* event) override
    {
        // The child's size changed: placed again, and the grid asks the cell again.
        if (event->type() == QEvent::LayoutRequest) {
            placeShown();
            updateGeometry();
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeShown();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QWidget::mouseReleaseEvent(event);
        // The click counts on release: the left button must come up inside the cell, so a press
        // dragged off it opens nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open) {
            m_open();
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The menu only borrows the action, which stays the cell's; choosing it fires triggered
        // and so runs the callback connected in the constructor.
        QMenu menu(this);
        menu.addAction(m_action);
        menu.exec(event->globalPos());
    }

private:
    void placeShown()
    {
        if (!m_shown) {
            return;
        }
        // The width is settled first, because the height depends on it. In a cell of 200 by 300 a
        // child that asks for 280 at width 200 gets 200 by 280 and leaves 20 free below; in a cell
        // 250 high it is held to 250.
        const int shownWidth = std::min(width(), m_shown->maximumWidth());
        const int shownHeight = hasHeightForWidth() ? heightForWidth(shownWidth) : m_shown->sizeHint().height();
        m_shown->setGeometry(0, 0, shownWidth, std::min(height(), shownHeight));
    }

    std::function<void()> m_open;
    QAction* m_action = nullptr;
    QPointer<QWidget> m_shown;
};

// Takes over the content: setWidget makes the scroll area its owner, which is why the bodies
// create it without a parent. As the widget is resizable, the content follows the viewport's width
// and can grow past its height.
QScrollArea* scrollingColumn(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // Each load opens the list at its top: that look of the bar is drawn once.
    scroll->setVerticalScrollBar(new KeptLookScrollBar(Qt::Vertical, scroll));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

QVBoxLayout* paddedColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignTop);
    return column;
}

TzCardTileContent tileContent(const WishlistItem& item)
{
    TzCardTileContent content;
    content.name = item.cardName;
    content.collectorNumber = item.collectorNumber;
    content.setName = item.setName;
    if (item.estimatedValue && item.estimatedCurrency) {
        content.valueText = PricingPageQuery::moneyText(item.estimatedValue, *item.estimatedCurrency);
    }
    const CardArtworkRef artwork = item.displayArtwork();
    content.imageURL = artwork.catalogRemoteURL;
    content.imagePath = artwork.catalogRelativePath;
    content.siblingImagePath = artwork.siblingCatalogRelativePath;
    content.missingArtworkPlaceholder = artwork.missingPlaceholder;
    // The kind comes from the stored path when that can be parsed; any other path falls back to
    // the small card image.
    const auto parsed = CatalogArtworkPath::parse(artwork.catalogRelativePath);
    content.imageKind = parsed ? parsed->kind : ImageKind::cardSmall;
    return content;
}

// The feedback work: coroutines of their own, so what they use lives in their frames.
QCoro::Task<void> removeEntry(QPointer<WishlistTrackedViewModel> model, WishlistItemID id)
{
    // The model can go before the feedback center runs the work, and then this does nothing.
    // Nothing touches the model after the await, so one check is enough.
    if (model) {
        auto removing = model->removeWishlistItem(id);
        co_await removing;
    }
}

QCoro::Task<void> untrackSet(QPointer<WishlistTrackedViewModel> model, SetID id)
{
    if (model) {
        auto untracking = model->untrack(id);
        co_await untracking;
    }
}

// In place of the rows of a page other than the first one read, before the whole list is in.
QWidget* pageReading(QWidget* parent)
{
    auto* reading = new TzBusyIndicator(parent);
    reading->setObjectName(QStringLiteral("wishlist.pageReading"));
    reading->setMaximumWidth(160);
    return reading;
}

bool isActiveDownload(const OfflineArtworkPrefetchViewModel& prefetch)
{
    // Either sign is enough: a run counts before there is a job, and a job in an active state
    // counts even when the model does not report a run.
    return prefetch.isRunning() || (prefetch.downloadJob() && isActive(prefetch.downloadJob()->state));
}

} // namespace

QString WishlistTrackedContent::wishlistVoiceOver(const WishlistItem& item)
{
    QString text;
    switch (item.priority) {
    case WishlistPriority::high:
        text = localizedText("intelligence.priority_high");
        break;
    case WishlistPriority::medium:
        text = localizedText("intelligence.priority_medium");
        break;
    case WishlistPriority::low:
        text = localizedText("intelligence.priority_low");
        break;
    }
    // The notes follow the priority after a full stop: a priority text P with the notes "foil
    // only" is read as "P. foil only".
    if (item.notes && !item.notes->empty()) {
        text += ". " + QString::fromStdString(*item.notes);
    }
    return text;
}

QWidget* WishlistTrackedContent::emptyState(const char* name, const char* titleKey, const char* detailKey,
                                            const char* symbol)
{
    auto* empty = new QWidget(this);
    empty->setObjectName(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(empty);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new TzEmptyState(titleKey, localizedText(detailKey), symbol, empty));
    auto* browse = new QPushButton(localizedText("sets.browse_sets"), empty);
    browse->setObjectName(QStringLiteral("wishlist.browseSets"));
    connect(browse, &QPushButton::clicked, this, [this] { push(WishlistTrackedDestination::browseSets().route()); });
    layout->addWidget(browse, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return empty;
}

QWidget* WishlistTrackedContent::readingBody()
{
    auto* reading = new QWidget(this);
    reading->setObjectName(QStringLiteral("wishlist.reading"));
    auto* layout = new QVBoxLayout(reading);
    layout->addWidget(pageReading(reading), 0, Qt::AlignCenter);
    return reading;
}

QWidget* WishlistTrackedContent::wishlistBody()
{
    // Two different questions: the count covers the whole list, the rows only the current page. A
    // count above zero with no rows means that this page is still to be read, so the header is
    // followed by the progress indicator; only a count of zero gives the empty state. Both answers
    // are kept in members as the state this body was built from.
    m_shownWishlistEmpty = m_model.wishlistCount() == 0;
    m_shownWishlist = m_model.shownWishlistItems();
    if (m_shownWishlistEmpty) {
        return emptyState("wishlist-empty", "intelligence.wishlist_empty_title", "intelligence.wishlist_empty_detail",
                          "star");
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wishlist.grid"));
    QVBoxLayout* column = paddedColumn(content);
    auto* header = TzSectionHeader::localized({"intelligence.wishlist"}, std::nullopt, content);
    header->setContentsMargins(20, 0, 20, 0);
    column->addWidget(header);
    auto* cells = new QWidget(content);
    auto* grid = new AdaptiveFillWidthGrid({{GridColumn{GridColumn::Kind::adaptive, 148, 210, 12}}, 12, 20}, cells);
    for (const WishlistItem& item : m_shownWishlist) {
        grid->addWidget(wishlistCell(item, cells));
    }
    column->addWidget(cells);
    if (m_shownWishlist.empty()) {
        column->addWidget(pageReading(content), 0, Qt::AlignHCenter);
    }
    return scrollingColumn(content, this);
}

QWidget* WishlistTrackedContent::wishlistCell(const WishlistItem& item, QWidget* parent)
{
    auto* cell = new ActionCell(
        localizedText("intelligence.remove_from_wishlist"),
        [this, card = item.cardID] { push(WishlistTrackedDestination::wishlistCard(card).route()); },
        [this, item] { detached(removeWishlist(item), "remove a wishlist entry"); }, parent);
    cell->setObjectName(QStringLiteral("wishlist.cell"));
    auto* tile = new TzCardTile(tileContent(item), cell);
    // The tile lets mouse events through to the cell below it, which decides on clicks and the
    // context menu; otherwise the tile would receive them first.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->setShown(tile);
    cell->setAccessibleName(QString::fromStdString(item.cardName));
    cell->setAccessibleDescription(wishlistVoiceOver(item));
    cell->setToolTip(localizedText("desktop.open_card_details"));
    return cell;
}

// The entry is taken by value because the task is detached: the cell and its callback can be gone
// while it is suspended. Without a feedback center nothing is removed, since the deletion runs
// inside its perform.
QCoro::Task<void> WishlistTrackedContent::removeWishlist(WishlistItem item)
{
    if (!m_environment.feedback) {
        co_return;
    }
    // Only a guarded pointer and the entry's ID go into the work, not this widget, and no member
    // is used after the await, so the task can finish after the widget is gone.
    const QPointer<WishlistTrackedViewModel> model(&m_model);
    auto performing =
        m_environment.feedback->perform(std::nullopt, {"feedback.wishlist_removed"}, {"feedback.unable_to_update"},
                                        "remove_wishlist", [model, id = item.id] { return removeEntry(model, id); });
    co_await performing;
}

QWidget* WishlistTrackedContent::trackedBody()
{
    m_shownTrackedEmpty = m_model.trackedCount() == 0;
    m_shownTracked = m_model.shownTrackedSets();
    if (m_shownTrackedEmpty) {
        return emptyState("tracked-empty", "intelligence.tracked_empty_title", "sets.empty_tracked", "square.grid.2x2");
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wishlist.trackedList"));
    QVBoxLayout* column = paddedColumn(content);
    auto* header = TzSectionHeader::localized({"intelligence.tracked_sets"}, std::nullopt, content);
    header->setContentsMargins(20, 0, 20, 0);
    column->addWidget(header);
    // The banner gets a layout of its own between the header and the rows, so it can come, change
    // or go while the rows stay. The holder must be in the column before refreshBanner runs, which
    // does nothing without a holder and takes the banner's parent from it.
    m_bannerHolder = new QVBoxLayout;
    m_bannerHolder->setContentsMargins(20, 0, 20, 0);
    column->addLayout(m_bannerHolder);
    refreshBanner();
    for (const TrackedSetProgress& row : m_shownTracked) {
        column->addWidget(trackedCell(row, content));
    }
    if (m_shownTracked.empty()) {
        column->addWidget(pageReading(content), 0, Qt::AlignHCenter);
    }
    return scrollingColumn(content, this);
}

void WishlistTrackedContent::refreshBanner()
{
    // These cases leave the current banner untouched: no tracked list has been built, the other
    // tab is shown, or no tracked sets are loaded.
    if (!m_bannerHolder || m_model.tab() != WishlistTrackedTab::tracked || m_model.trackedSets().empty()) {
        return;
    }
    Lines::discard(m_banner);
    m_banner = trackedPrefetchBanner(m_bannerHolder->parentWidget());
    if (m_banner) {
        m_bannerHolder->addWidget(m_banner);
    }
}

QWidget* WishlistTrackedContent::trackedPrefetchBanner(QWidget* parent)
{
    OfflineArtworkPrefetchViewModel* prefetch = m_model.prefetchModel();
    if (!prefetch || !prefetch->summary()) {
        return nullptr;
    }
    const bool active = isActiveDownload(*prefetch);
    const ArtworkPrefetchScopeSummary& summary = *prefetch->summary();
    // Nothing missing hides the banner, unless a download is still active: 0 missing and idle
    // gives none, 0 missing and active keeps the progress in view, 5 missing and idle offers the
    // download.
    if (summary.missingArtwork <= 0 && !active) {
        return nullptr;
    }
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(
        Lines::text(localizedText("sets.download_tracked_artwork"), TessavaneTypography::headline(), nullptr, column));
    rows->addWidget(
        Lines::text(QString::fromStdString(L10n::resolved("offline_artwork.cached_summary", "%lld of %lld cached",
                                                          {summary.artworkCached, summary.cardCount})),
                    Lines::footnote(), &TessavaneColor::textSecondary, column));
    // Each load of the tracked sets replaces the prefetch model, so a button can outlive the one
    // it was made for; the guard turns such a click into nothing.
    const QPointer<OfflineArtworkPrefetchViewModel> guard(prefetch);
    auto* buttons = new QWidget(column);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    if (!active) {
        Lines::button(buttons, buttonRow, "offline_artwork.download_missing", "wishlist.downloadMissing", [guard] {
            if (guard) {
                guard->setShowConfirmation(true);
            }
        });
    } else {
        const auto& job = prefetch->downloadJob();
        // A fraction is taken only from a job past its preparing state, and even that job may have
        // none. With a fraction there is a bar and a processed count; without one, a status line
        // and an indeterminate bar.
        const auto fraction =
            job && job->state != CatalogImageDownloadState::preparing ? job->progressFraction() : std::nullopt;
        if (fraction) {
            QProgressBar* bar = Lines::bar(*fraction, column);
            bar->setObjectName(QStringLiteral("catalogImageDownload.progress"));
            rows->addWidget(bar);
            rows->addWidget(Lines::text(Lines::processedOfTotal(*job), Lines::footnote(), nullptr, column));
        } else {
            const bool preparing = !job || job->state == CatalogImageDownloadState::preparing;
            rows->addWidget(Lines::text(localizedText(preparing ? "catalog_image_download.preparing"
                                                                : "catalog_image_download.status_downloading"),
                                        Lines::footnote(), nullptr, column));
            rows->addWidget(Lines::indeterminate(column));
        }
        Lines::button(buttons, buttonRow, "catalog_image_download.view_progress", "catalogImageDownload.viewProgress",
                      [guard] {
                          if (guard) {
                              guard->setShowDownloadStatus(true);
                          }
                      });
    }
    buttonRow->addStretch(1);
    rows->addWidget(buttons);
    auto* card = new CardChrome(column, 12, parent);
    card->setObjectName(QStringLiteral("wishlist.trackedBanner"));
    // Its own height only: the tracked sets follow right below it, the page's spare height stays under them.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

// The row widget reports through signals and this class acts on them. Opening needs just the set's
// ID; untracking captures a copy of the row, because the task may still run after the list has
// been rebuilt.
QWidget* WishlistTrackedContent::trackedCell(const TrackedSetProgress& row, QWidget* parent)
{
    auto* cell = new TrackedSetProgressRow(row, m_environment.artworkLoading, parent);
    connect(cell, &TrackedSetProgressRow::activated, this,
            [this, id = row.setID] { push(WishlistTrackedDestination::trackedSet(id).route()); });
    connect(cell, &TrackedSetProgressRow::untrackRequested, this,
            [this, row] { detached(untrack(row), "untrack a set"); });
    return cell;
}

// Follows removeWishlist step for step: without a feedback center nothing is untracked, and the
// work holds a guarded model pointer and the set's ID.
QCoro::Task<void> WishlistTrackedContent::untrack(TrackedSetProgress row)
{
    if (!m_environment.feedback) {
        co_return;
    }
    const QPointer<WishlistTrackedViewModel> model(&m_model);
    auto performing =
        m_environment.feedback->perform(std::nullopt, {"feedback.changes_saved"}, {"feedback.unable_to_update"},
                                        "untrack_set", [model, id = row.setID] { return untrackSet(model, id); });
    co_await performing;
}

} // namespace tessavane

#include "features/wishlist/wishlist_view.h"

#include "features/artwork/catalog_image_load_batch.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "models/wishlist/wishlist_item.h"
#include "ui/components/kept_look_push_button.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_busy_indicator.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_path.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tessavane {
namespace {

// A hairline of the muted text colour, filled rather than drawn by the style's frame, which costs far more.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor color = TessavaneColor::textMuted();
        color.setAlphaF(0.35F);
        QPainter(this).fillRect(rect(), color);
    }
};

QWidget* divider(QWidget* parent)
{
    return new Divider(parent);
}

QString segmentText(WishlistTrackedTab tab, std::int64_t count)
{
    if (tab == WishlistTrackedTab::wishlist) {
        return QString::fromStdString(L10n::resolved("intelligence.wishlist_count", "Wishlist %lld", {count}));
    }
    return QString::fromStdString(L10n::resolved("intelligence.tracked_count", "Tracked %lld", {count}));
}

} // namespace

WishlistView::WishlistView(std::optional<WishlistTrackedDependencies> dependencies, WishlistPageEnvironment environment,
                           QWidget* parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("wishlist.root"));
    setWindowTitle(localizedText("more.wishlist"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // With dependencies the content takes the page in its first showing, before anything is painted: the indicator
    // would never be seen.
    if (!m_dependencies) {
        auto* indicator = new TzBusyIndicator(this);
        indicator->setObjectName(QStringLiteral("wishlist.progress"));
        indicator->setMaximumWidth(160);
        m_layout->addWidget(indicator, 0, Qt::AlignCenter);
    }
    SchemeBackground::install(this, &TessavaneColor::background, false);

    const QPointer<WishlistView> self(this);
    if (auto* center = m_dependencies ? m_dependencies->notifications : nullptr) {
        m_refreshObserver = center->addObserver(NotificationName::desktopRefresh, [self](const Notification&) {
            if (self && self->m_model) {
                detached(self->reload(), "reload the wishlist page");
            }
        });
    }
}

WishlistView::~WishlistView()
{
    if (auto* center = m_dependencies ? m_dependencies->notifications : nullptr) {
        center->removeObserver(m_refreshObserver);
    }
}

void WishlistView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(appear(), "show the wishlist page");
}

QCoro::Task<void> WishlistView::appear()
{
    if (!m_dependencies) {
        co_return;
    }
    if (!m_model) {
        m_model = new WishlistTrackedViewModel(*m_dependencies, WishlistTrackedSession::selectedTab(), this);
        m_content = new WishlistTrackedContent(*m_model, m_environment, this);
        // Given the place the layout gives it before it is shown, so it is laid out once, at its own size.
        m_content->setGeometry(contentsRect());
        m_layout->addWidget(m_content);
        m_content->show();
    }
    auto loading = reload();
    co_await loading;
}

QCoro::Task<void> WishlistView::reload()
{
    const QPointer<WishlistView> self(this);
    ++m_loadsRunning;
    auto loading = m_model->load();
    co_await loading;
    if (self) {
        --m_loadsRunning;
    }
}

WishlistTrackedContent::WishlistTrackedContent(WishlistTrackedViewModel& model, WishlistPageEnvironment environment,
                                               QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("wishlist.content"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildChrome());
    layout->addWidget(divider(this));
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bodyHolder, 1);
    layout->addWidget(divider(this));
    m_barModel = new PaginationBarModel({}, this);
    m_bar = new TzPaginationBar(*m_barModel, this);
    m_bar->setObjectName(QStringLiteral("wishlist.pagination"));
    layout->addWidget(m_bar);

    connect(m_barModel, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        if (m_model.tab() == WishlistTrackedTab::tracked) {
            m_model.setTrackedPage(window);
        } else {
            m_model.setWishlistPage(window);
        }
    });
    // The bar has applied the size to the bound window; the model gives it to the other tab and stores it.
    m_barModel->setOnPageSizeChange(
        [this](std::int64_t size) { detached(m_model.persistPageSize(size), "store the wishlist page size"); });
    connect(&m_model, &WishlistTrackedViewModel::tabChanged, this, [this] {
        refreshBody();
        refreshBar();
    });
    // The other tab's count has no body to wait for.
    connect(&m_model, &WishlistTrackedViewModel::wishlistChanged, this, [this] {
        if (m_model.tab() != WishlistTrackedTab::wishlist) {
            refreshCount(WishlistTrackedTab::wishlist);
            return;
        }
        scheduleBody();
        refreshChromeWithBody();
    });
    connect(&m_model, &WishlistTrackedViewModel::trackedChanged, this, [this] {
        if (m_model.tab() != WishlistTrackedTab::tracked) {
            refreshCount(WishlistTrackedTab::tracked);
            return;
        }
        scheduleBody();
        refreshChromeWithBody();
    });
    connect(&m_model, &WishlistTrackedViewModel::pagesChanged, this, [this] {
        if (shownTabWindow() != m_shownWindow) {
            scheduleBody();
        }
        refreshChromeWithBody();
    });
    connect(&m_model, &WishlistTrackedViewModel::prefetchModelChanged, this,
            &WishlistTrackedContent::followPrefetchModel);
    refreshCounts();
    refreshBody();
    refreshBar();
}

WishlistTrackedContent::~WishlistTrackedContent() = default;

QWidget* WishlistTrackedContent::buildChrome()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("wishlist-tracked-tab-picker"));
    row->setAccessibleName(localizedText("more.wishlist"));
    row->setAccessibleDescription(localizedText("intelligence.wishlist_tracked_tabs_hint"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 10, 24, 8);
    layout->setSpacing(0);
    m_segments = new QButtonGroup(row);
    m_segments->setExclusive(true);
    for (const WishlistTrackedTab tab : {WishlistTrackedTab::wishlist, WishlistTrackedTab::tracked}) {
        // Every showing of the page draws the same two segments, with the same counts: each look is drawn once.
        auto* segment = new KeptLookPushButton(row);
        segment->setCheckable(true);
        segment->setObjectName(tab == WishlistTrackedTab::wishlist ? QStringLiteral("wishlist.segment.wishlist")
                                                                   : QStringLiteral("wishlist.segment.tracked"));
        segment->setAccessibleName(tab == WishlistTrackedTab::wishlist ? localizedText("intelligence.wishlist")
                                                                       : localizedText("sets.tracked"));
        segment->setMaximumWidth(210);
        m_segments->addButton(segment, static_cast<int>(tab));
        layout->addWidget(segment, 1);
    }
    layout->addStretch(1);
    connect(m_segments, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.setTab(static_cast<WishlistTrackedTab>(id)); });
    return row;
}

QAbstractButton* WishlistTrackedContent::tabSegment(WishlistTrackedTab tab) const
{
    return m_segments->button(static_cast<int>(tab));
}

void WishlistTrackedContent::refreshCounts()
{
    refreshCount(WishlistTrackedTab::wishlist);
    refreshCount(WishlistTrackedTab::tracked);
}

void WishlistTrackedContent::refreshCount(WishlistTrackedTab tab)
{
    const auto count = tab == WishlistTrackedTab::wishlist ? m_model.wishlistCount() : m_model.trackedCount();
    tabSegment(tab)->setText(segmentText(tab, count));
    tabSegment(tab)->setAccessibleDescription(QString::number(count));
}

void WishlistTrackedContent::refreshChromeWithBody()
{
    // While a new body is on its way to the screen, the counts and the bar change in the step that shows it, so one
    // paint shows them together instead of one for the counts and the bar and another for the list.
    if (m_bodyPending || m_body != m_screenBody) {
        m_chromePending = true;
        return;
    }
    refreshChrome();
}

void WishlistTrackedContent::refreshChrome()
{
    m_chromePending = false;
    refreshCounts();
    refreshBar();
}

void WishlistTrackedContent::refreshPendingChrome()
{
    if (m_chromePending) {
        refreshChrome();
    }
}

void WishlistTrackedContent::refreshBar()
{
    tabSegment(m_model.tab())->setChecked(true);
    m_barModel->setWindow(m_model.tab() == WishlistTrackedTab::tracked ? m_model.trackedPage()
                                                                       : m_model.wishlistPage());
}

const PageWindow& WishlistTrackedContent::shownTabWindow() const
{
    return m_model.tab() == WishlistTrackedTab::tracked ? m_model.trackedPage() : m_model.wishlistPage();
}

void WishlistTrackedContent::scheduleBody()
{
    // A load changes a list and its window in one turn: the tab is rebuilt once, after both.
    if (m_bodyPending) {
        return;
    }
    m_bodyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_bodyPending) {
                refreshBodyIfChanged();
            }
        },
        Qt::QueuedConnection);
}

void WishlistTrackedContent::refreshBodyIfChanged()
{
    // The whole list arriving after its first page, or a reload that found what was there, leaves the tab as it is.
    const bool tracked = m_model.tab() == WishlistTrackedTab::tracked;
    const bool reading = !(tracked ? m_model.hasTrackedResult() : m_model.hasWishlistResult());
    const bool same =
        reading == m_shownReading &&
        (tracked ? m_shownTracked == m_model.shownTrackedSets() && m_shownTrackedEmpty == (m_model.trackedCount() == 0)
                 : m_shownWishlist == m_model.shownWishlistItems() &&
                       m_shownWishlistEmpty == (m_model.wishlistCount() == 0));
    if (m_body && m_shownTab == m_model.tab() && same) {
        m_bodyPending = false;
        m_shownWindow = shownTabWindow();
        if (m_body == m_screenBody) {
            refreshPendingChrome();
        }
        return;
    }
    refreshBody();
}

void WishlistTrackedContent::refreshBody()
{
    m_bodyPending = false;
    m_shownWindow = shownTabWindow();
    m_shownTab = m_model.tab();
    // A body built but not shown yet goes at once; the one on screen stays there until its successor is shown.
    if (m_body != m_screenBody) {
        OfflineArtworkLines::discard(m_body);
    }
    m_banner = nullptr;
    m_bannerHolder = nullptr;
    const bool tracked = m_model.tab() == WishlistTrackedTab::tracked;
    m_shownReading = !(tracked ? m_model.hasTrackedResult() : m_model.hasWishlistResult());
    m_body = m_shownReading ? readingBody() : tracked ? trackedBody() : wishlistBody();
    if (!m_screenBody || !isVisible()) {
        OfflineArtworkLines::discard(std::exchange(m_screenBody, m_body));
        m_bodyHolder->addWidget(m_body);
        refreshPendingChrome();
        return;
    }
    // Hidden on purpose, so the layout leaves the showing to the step below, which a layout would take anyway.
    m_body->hide();
    m_bodyHolder->addWidget(m_body);
    QMetaObject::invokeMethod(
        this,
        [this, body = QPointer<QWidget>(m_body)] {
            if (body && body == m_body) {
                showBuiltBody();
            }
        },
        Qt::QueuedConnection);
}

void WishlistTrackedContent::showBuiltBody()
{
    // The old body leaves the screen in the same paint that shows the new one, so the area is never painted empty.
    // The new one takes the old one's place, which the layout would give it, before it is shown, so it is laid out
    // once at its own size; the image views of the new body start their loads together.
    const QRect place = m_screenBody->geometry();
    OfflineArtworkLines::discard(std::exchange(m_screenBody, m_body));
    refreshPendingChrome();
    m_body->setGeometry(place);
    {
        const CatalogImageLoadBatch together;
        m_body->show();
    }
    // A scroll area decides its bars on a later turn, after the first paint, and a bar that comes or goes lays out and
    // paints the whole body again: they are settled now, before anything is painted.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(m_body)) {
        QEvent settle(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(scroll, &settle);
    }
}

void WishlistTrackedContent::followPrefetchModel()
{
    if (m_prefetch == m_model.prefetchModel()) {
        return;
    }
    delete m_confirmation;
    m_confirmation = nullptr;
    m_prefetch = m_model.prefetchModel();
    if (m_prefetch) {
        m_confirmation = new OfflineArtworkConfirmationPresenter(m_prefetch, this);
        connect(m_prefetch, &OfflineArtworkPrefetchViewModel::changed, this, [this] {
            if (m_prefetch) {
                m_prefetch->takeDownloadStatusRequest(m_environment.openDownloadStatus);
            }
            refreshBanner();
        });
    }
    refreshBanner();
}

void WishlistTrackedContent::push(const NavigationRoute& route)
{
    if (m_environment.path) {
        m_environment.path->push(route);
    }
}

} // namespace tessavane

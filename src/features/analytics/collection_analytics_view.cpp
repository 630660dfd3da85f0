/*
 * Turns the model's change signals into what the page shows. A filter or range change starts a
 * load when the reload token differs; a new snapshot, section or display mode rebuilds the body
 * widget; a request property set on the model opens a page and is cleared again once that page is
 * left. Drill-downs from the panels pass through `route` to the model, and the page then follows
 * the resulting signal. `m_bodyKind`, `m_loadedToken` and the path depth taken in `followRequest`
 * hold the state that later signals are compared with.
 */
#include "features/analytics/collection_analytics_view.h"

#include "features/analytics/analytics_activity_section.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_detail_sheet.h"
#include "features/analytics/analytics_filter_bar.h"
#include "features/analytics/analytics_overview_section.h"
#include "features/analytics/analytics_section_bar.h"
#include "features/analytics/analytics_section_context.h"
#include "features/analytics/analytics_sets_section.h"
#include "features/analytics/analytics_value_section.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_names.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_path.h"
#include "ui/theme/tessavane_color.h"

#include <QDialog>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessavane {
namespace {

template <typename ID> std::string idText(const std::optional<ID>& id)
{
    return id ? id->rawValue() : std::string();
}

} // namespace

// Builds the bars first and connects the model afterwards, so no signal reaches a page without its
// layout. The body isn't built here: it appears with the first signal that needs one, typically
// when the first show starts a load.
CollectionAnalyticsView::CollectionAnalyticsView(std::optional<CollectionAnalyticsDependencies> dependencies,
                                                 Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("analytics.certification.root"));
    setWindowTitle(localizedText("intelligence.analytics"));
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(12, 12, 12, 12);
    m_contentLayout->setSpacing(10);
    if (dependencies) {
        // Kept as a plain pointer for the destructor, which removes the observers through it; the
        // notification centre has to outlive the page.
        m_notifications = dependencies->notifications;
        m_model = new CollectionAnalyticsViewModel(*dependencies, this);
        m_filterBar = new AnalyticsFilterBar(*m_model, content);
        m_contentLayout->addWidget(m_filterBar);
    }
    m_sectionBar = new AnalyticsSectionBar(m_model, content);
    m_contentLayout->addWidget(m_sectionBar);
    // The stretch has to stay the last item, since `rebuildBody` inserts the body at `count() -
    // 1`. With both bars and the stretch the count is 3, so the body lands at index 2, under the
    // section bar.
    m_contentLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageScroll(
        content, [] { return TessavaneColor::background(); }, false, this));
    if (!m_model) {
        return;
    }
    auto* model = m_model;
    for (const auto changed :
         {&CollectionAnalyticsViewModel::filterChanged, &CollectionAnalyticsViewModel::activityRangeChanged,
          &CollectionAnalyticsViewModel::valueRangeChanged, &CollectionAnalyticsViewModel::moverRangeChanged}) {
        connect(model, changed, this, &CollectionAnalyticsView::loadIfTokenChanged);
    }
    for (const auto changed :
         {&CollectionAnalyticsViewModel::snapshotChanged, &CollectionAnalyticsViewModel::sectionChanged,
          &CollectionAnalyticsViewModel::rarityModeChanged, &CollectionAnalyticsViewModel::valueGroupingChanged,
          &CollectionAnalyticsViewModel::matrixScopeChanged, &CollectionAnalyticsViewModel::setSortChanged,
          &CollectionAnalyticsViewModel::growthModeChanged}) {
        connect(model, changed, this, &CollectionAnalyticsView::rebuildBody);
    }
    // On a first load the kind goes from nothing to loading, and the new snapshot then rebuilds
    // the body. The `isLoading` signal that follows finds the kind unchanged, so the section isn't
    // built twice.
    connect(model, &CollectionAnalyticsViewModel::isLoadingChanged, this,
            &CollectionAnalyticsView::rebuildBodyIfKindChanged);
    // The empty-collection message depends on whether a filter is active.
    connect(model, &CollectionAnalyticsViewModel::filterChanged, this,
            &CollectionAnalyticsView::rebuildBodyIfKindChanged);
    // The grading and trade switches act inside the collection section only.
    connect(model, &CollectionAnalyticsViewModel::visibilityChanged, this, [this] {
        if (m_model->section() == AnalyticsDashboardSection::collection) {
            rebuildBody();
        }
    });
    connect(model, &CollectionAnalyticsViewModel::navigationSetIDChanged, this,
            [this] { followRequest(Request::set); });
    connect(model, &CollectionAnalyticsViewModel::navigationSeriesIDChanged, this,
            [this] { followRequest(Request::series); });
    connect(model, &CollectionAnalyticsViewModel::navigationItemIDChanged, this,
            [this] { followRequest(Request::item); });
    connect(model, &CollectionAnalyticsViewModel::navigationMissingSetIDChanged, this,
            [this] { followRequest(Request::missingSet); });
    connect(model, &CollectionAnalyticsViewModel::detailTopicChanged, this,
            &CollectionAnalyticsView::followDetailTopic);
    observeNotifications();
}

CollectionAnalyticsView::~CollectionAnalyticsView()
{
    // The sheet is a window of its own; it goes with the page.
    delete m_detailSheet;
    if (m_notifications) {
        for (const NotificationCenter::Token token : m_observers) {
            m_notifications->removeObserver(token);
        }
    }
}

// The parts keep a fixed order, and an empty part still gets its separator: with only a set `abc`
// chosen the token begins `|abc|||`, followed by the condition.
std::string CollectionAnalyticsView::reloadToken(const CollectionAnalyticsViewModel* model)
{
    if (!model) {
        return "init";
    }
    const AnalyticsDashboardFilter& filter = model->filter();
    const std::vector<std::string> parts{idText(filter.seriesID),
                                         idText(filter.setID),
                                         idText(filter.rarityID),
                                         filter.foilType ? std::string(toString(*filter.foilType)) : std::string(),
                                         std::string(toString(filter.condition)),
                                         filter.favoritesOnly ? "1" : "0",
                                         std::string(toString(filter.dateAdded)),
                                         std::string(toString(filter.pricing)),
                                         std::string(toString(model->activityRange())),
                                         std::string(toString(model->valueRange())),
                                         std::string(toString(model->moverRange()))};
    std::string token;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        token += (index == 0 ? "" : "|") + parts[index];
    }
    return token;
}

void CollectionAnalyticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and don't reload. A show by the program does, even with an unchanged token, since the
    // collection may have changed meanwhile.
    if (!event->spontaneous()) {
        load();
    }
}

void CollectionAnalyticsView::load()
{
    if (!m_model) {
        return;
    }
    // Recorded before the load starts, so a change signal that arrives while it runs is compared
    // with what was asked for, not with what was last shown.
    m_loadedToken = reloadToken(m_model);
    // Runs on by itself; the model keeps a superseded load from publishing.
    detached(m_model->load(), "load the analytics page");
}

void CollectionAnalyticsView::loadIfTokenChanged()
{
    // The stored token starts as `init`, which no token made from a model equals, as those contain
    // separators. A filter change before the first show therefore loads as well.
    if (reloadToken(m_model) != m_loadedToken) {
        load();
    }
}

void CollectionAnalyticsView::observeNotifications()
{
    if (!m_notifications) {
        return;
    }
    // Guards the callbacks, which don't own the page, against running after it is gone. The model
    // delays and merges the refreshes, so notifications closer together than its delay end in one
    // load.
    const QPointer<CollectionAnalyticsView> self(this);
    for (const std::string_view name : {NotificationName::collectionDidChange, NotificationName::pricingDidChange,
                                        NotificationName::desktopRefresh}) {
        m_observers.push_back(m_notifications->addObserver(name, [self](const Notification&) {
            if (self && self->m_model) {
                self->m_model->refreshAfterCollectionChange();
            }
        }));
    }
}

// The order of the checks decides the result. A reload with a snapshot at hand keeps the section
// on screen instead of going back to the progress bar, and a first load that failed ends as
// `nothing`, since it is neither loading nor holding a snapshot.
CollectionAnalyticsView::Body CollectionAnalyticsView::wantedBody() const
{
    if (!m_model) {
        return Body::nothing;
    }
    const auto& snapshot = m_model->snapshot();
    if (m_model->isLoading() && !snapshot) {
        return Body::loading;
    }
    if (!snapshot) {
        return Body::nothing;
    }
    // Zero cards means an empty collection only without a filter. With one, the filter may have
    // excluded everything, so the section is shown.
    if (snapshot->kpis.totalPhysical == 0 && !m_model->filter().isActive()) {
        return Body::emptyCollection;
    }
    return Body::section;
}

void CollectionAnalyticsView::rebuildBodyIfKindChanged()
{
    if (wantedBody() != m_bodyKind) {
        rebuildBody();
    }
}

void CollectionAnalyticsView::rebuildBody()
{
    // The old widget goes first, and the pointer is cleared because the `nothing` case returns
    // without a new one. `m_bodyKind` is assigned here and nowhere else, so it stays in step with
    // the widget on screen.
    AnalyticsSectionParts::discard(m_body);
    m_body = nullptr;
    m_bodyKind = wantedBody();
    switch (m_bodyKind) {
    case Body::nothing:
        return;
    case Body::loading: {
        auto* progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("analytics.loading"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMinimumHeight(120);
        m_body = progress;
        break;
    }
    case Body::emptyCollection:
        m_body = new AnalyticsChartEmptyState("intelligence.empty_collection_analytics",
                                              "intelligence.add_cards_for_trends", false);
        break;
    case Body::section: {
        // The callbacks go through a guarded pointer and do nothing once the page is gone. The
        // snapshot can be dereferenced below because `wantedBody` returns `section` only when
        // there is one.
        const QPointer<CollectionAnalyticsView> self(this);
        const AnalyticsSectionContext context{*m_model->snapshot(), m_model,
                                              [self](const AnalyticsDrillDown& drillDown) {
                                                  if (self) {
                                                      self->route(drillDown);
                                                  }
                                              },
                                              [self](const SeriesID& series) {
                                                  if (self) {
                                                      self->openSeries(series);
                                                  }
                                              },
                                              m_environment.setForTrade};
        switch (m_model->section()) {
        case AnalyticsDashboardSection::overview:
            m_body = AnalyticsOverviewSection::overview(context, nullptr);
            break;
        case AnalyticsDashboardSection::collection:
            m_body = AnalyticsOverviewSection::collectionSection(context, nullptr);
            break;
        case AnalyticsDashboardSection::sets:
            m_body = AnalyticsSetsSection::section(context, nullptr);
            break;
        case AnalyticsDashboardSection::value:
            m_body = AnalyticsValueSection::section(context, nullptr);
            break;
        case AnalyticsDashboardSection::activity:
            m_body = AnalyticsActivitySection::activitySection(context, nullptr);
            break;
        case AnalyticsDashboardSection::goals:
            m_body = AnalyticsActivitySection::goalsSection(context, nullptr);
            break;
        }
        m_body->setObjectName(QStringLiteral("analytics.body.") +
                              QString::fromUtf8(toString(m_model->section()).data()));
        break;
    }
    }
    // Above the closing stretch.
    m_contentLayout->insertWidget(m_contentLayout->count() - 1, m_body);
}

void CollectionAnalyticsView::route(const AnalyticsDrillDown& drillDown)
{
    if (!m_model) {
        return;
    }
    if (const auto* set = std::get_if<SetID>(&drillDown.request)) {
        m_model->setNavigationSetID(*set);
        return;
    }
    m_model->perform(drillDown);
}

void CollectionAnalyticsView::openSeries(const SeriesID& series)
{
    // An owner opens the series at once and the model keeps no request, so there is nothing to
    // clear when that page is left.
    if (m_environment.navigation.owned) {
        m_environment.navigation.client.open(CatalogBrowserDestination::series(series));
        return;
    }
    if (m_model) {
        m_model->setNavigationSeriesID(series);
    }
}

// Opens what the request names, then uses the path's length to decide when to clear it. With two
// pages on the path and a third pushed, the depth is 2: the request stays while the count is 3 or
// more and is cleared when it falls back to 2. A case that returns early found an empty value,
// which happens when `clearRequest` sets off the same signal.
void CollectionAnalyticsView::followRequest(Request request)
{
    if (!m_model) {
        return;
    }
    NavigationPath* path = m_environment.path;
    // Taken before anything is opened; read afterwards it would already include the pushed page,
    // and the check below could not tell whether a push took place.
    const int depth = path ? path->count() : 0;
    const CatalogNavigationClient& client = m_environment.navigation.client;
    switch (request) {
    case Request::set:
        if (const auto& set = m_model->navigationSetID()) {
            client.open(CatalogBrowserDestination::set(*set));
            break;
        }
        return;
    case Request::series:
        if (const auto& series = m_model->navigationSeriesID()) {
            // A series drill-down opens the series page through the owner as `openSeries` does.
            if (m_environment.navigation.owned) {
                client.open(CatalogBrowserDestination::series(*series));
            }
            break;
        }
        return;
    case Request::item:
        if (const auto& item = m_model->navigationItemID()) {
            if (m_environment.openOwnedItem) {
                m_environment.openOwnedItem(*item);
            }
            break;
        }
        return;
    case Request::missingSet:
        if (const auto& set = m_model->navigationMissingSetID()) {
            if (client.openMore) {
                client.openMore(MoreOwnedDestination::missingCards(*set));
            }
            break;
        }
        return;
    }
    // Nothing was pushed to come back from: the request is spent, so the same one can be made again.
    if (!path || path->count() <= depth) {
        clearRequest(request);
        return;
    }
    // The handler has to disconnect itself, but the connection is known only after `connect`
    // returns, so both share it through this pointer.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(path, &NavigationPath::countChanged, this, [this, request, depth, watch](int count) {
        // Pages pushed on top of the opened one raise the count further and leave the request
        // alone. Disconnecting before the clear makes the handler act once, so later changes of
        // the path can't clear a newer request.
        if (count <= depth) {
            disconnect(*watch);
            clearRequest(request);
        }
    });
}

void CollectionAnalyticsView::followDetailTopic()
{
    const auto& topic = m_model->detailTopic();
    if (!topic) {
        if (m_detailSheet) {
            m_detailSheet->close();
        }
        return;
    }
    // A new topic replaces the sheet. Deleting a dialog emits no `finished`, so the old sheet
    // doesn't clear the topic that was just set; closing it while visible would.
    delete m_detailSheet;
    if (!m_model->snapshot()) {
        // A topic without a snapshot presents an empty sheet.
        m_detailSheet = new QDialog(window(), Qt::Sheet);
    } else {
        const QPointer<CollectionAnalyticsView> self(this);
        m_detailSheet = new AnalyticsDetailSheet(
            *topic, *m_model->snapshot(),
            AnalyticsDetailSheet::closingThenRouting(*m_model,
                                                     [self](const AnalyticsDrillDown& drillDown) {
                                                         if (self) {
                                                             self->route(drillDown);
                                                         }
                                                     }),
            window());
    }
    m_detailSheet->setObjectName(QStringLiteral("analytics.detailSheet"));
    // A closed sheet deletes itself, and the guarded pointer `m_detailSheet` turns null with it,
    // so neither the destructor nor the next topic deletes it twice.
    m_detailSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Every way the sheet goes away clears the topic.
    connect(m_detailSheet, &QDialog::finished, this, [self = QPointer<CollectionAnalyticsView>(this)] {
        if (self && self->m_model) {
            self->m_model->setDetailTopic(std::nullopt);
        }
    });
    m_detailSheet->show();
}

void CollectionAnalyticsView::clearRequest(Request request)
{
    switch (request) {
    case Request::set:
        m_model->setNavigationSetID(std::nullopt);
        break;
    case Request::series:
        m_model->setNavigationSeriesID(std::nullopt);
        break;
    case Request::item:
        m_model->setNavigationItemID(std::nullopt);
        break;
    case Request::missingSet:
        m_model->setNavigationMissingSetID(std::nullopt);
        break;
    }
}

} // namespace tessavane

/*
 * Loads the dashboard on a worker and holds what the page shows as properties whose setters emit
 * only on a real change. `load` copies its inputs, waits for `loadOnWorker` and publishes the
 * snapshot if its generation is still the current one; a newer load or a memory release raises the
 * counter and so discards the older result. Refreshes after changed data wait on a restartable
 * timer first. A drill-down leaves as a posted collection or wishlist notification, or as a
 * request property that the view follows and clears.
 */
#include "features/analytics/collection_analytics_view_model.h"

#include "data/repositories/analytics_dashboard_repository.h"
#include "data/repositories/catalog_repositories.h"
#include "data/repositories/pricing_repository.h"
#include "data/repositories/valuation_currency_rates.h"
#include "features/feedback/qt_timer_source.h"
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "models/catalog/tcg_type_normalization.h"
#include "services/analytics/analytics_dashboard_service.h"
#include "services/memory/memory_management_service.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/main_thread_memory_participant.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// Unreadable settings give the defaults, so the page still loads, in the default currency.
AppSettings loadSettingsOrDefault(SettingsRepository& settings)
{
    try {
        return settings.load();
    } catch (...) {
        return AppSettings{};
    }
}

void logPayloadFailure(const std::exception_ptr& failure)
{
    AppLogger(AppLogCategory::database).error("[Analytics] dashboard payload failed " + describeError(failure));
}

void logLoadFailure(const std::exception_ptr& failure)
{
    AppLogger(AppLogCategory::ui).error("[Analytics] dashboard load failed " + describeError(failure));
}

// Stores a value and tells whether it differed. The setters emit only on true, which ends loops
// such as a closing sheet clearing a topic that is already clear.
template <typename Value> bool assign(Value& stored, Value value)
{
    if (stored == value) {
        return false;
    }
    stored = std::move(value);
    return true;
}

bool sameSnapshot(const std::shared_ptr<const AnalyticsDashboardSnapshot>& left,
                  const std::shared_ptr<const AnalyticsDashboardSnapshot>& right)
{
    if (left == right) {
        return true;
    }
    if (!left || !right) {
        return false;
    }
    // Snapshots assembled at different times never compare equal; most comparisons end here.
    return left->generatedAt == right->generatedAt && *left == *right;
}

} // namespace

// Everything a load needs, copied on the model's thread, so the worker never touches the model and
// later filter changes don't reach a running load. The shared pointers keep the repositories alive
// even if the model goes first.
struct CollectionAnalyticsViewModel::LoadInputs {
    std::shared_ptr<AnalyticsDashboardRepository> analytics;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<PricingRepository> pricing;
    std::function<Timestamp()> clock;
    AnalyticsDashboardFilter filter;
    AnalyticsActivityRange activityRange;
    AnalyticsValueRange valueRange;
    AnalyticsMoverRange moverRange;
};

// A null snapshot stands for a payload that couldn't be read and has already been logged; other
// failures leave the worker as exceptions and arrive as the error of its result.
struct CollectionAnalyticsViewModel::LoadOutcome {
    std::shared_ptr<const AnalyticsDashboardSnapshot> snapshot;
};

CollectionAnalyticsViewModel::CollectionAnalyticsViewModel(CollectionAnalyticsDependencies dependencies,
                                                           QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_timers(m_dependencies.timers ? m_dependencies.timers : std::make_shared<QtTimerSource>())
{
    PreferenceStore& defaults = m_dependencies.defaults ? *m_dependencies.defaults : PreferenceStore::standard();
    // A missing or undecodable preference leaves the visibility at its initial value.
    if (const auto stored = defaults.dataValue(AnalyticsVisibilityPreference::key)) {
        if (const auto decoded = AnalyticsVisibilityPreference::decode(*stored)) {
            m_visibility = *decoded;
        }
    }
    if (m_dependencies.memory) {
        m_memoryParticipant = std::make_shared<MainThreadMemoryParticipant<CollectionAnalyticsViewModel>>(this);
        m_dependencies.memory->registerParticipant(m_memoryParticipant, false);
    }
}

CollectionAnalyticsViewModel::~CollectionAnalyticsViewModel()
{
    // The participant was handed to the memory service as a shared pointer and may outlive the
    // model, so it has to be told before the model's members go.
    if (m_memoryParticipant) {
        m_memoryParticipant->detach();
    }
}

// ---- Properties ----

void CollectionAnalyticsViewModel::setSnapshot(std::shared_ptr<const AnalyticsDashboardSnapshot> value)
{
    if (sameSnapshot(m_snapshot, value)) {
        return;
    }
    m_snapshot = std::move(value);
    Q_EMIT snapshotChanged();
}

void CollectionAnalyticsViewModel::setIsLoading(bool value)
{
    if (assign(m_isLoading, value)) {
        Q_EMIT isLoadingChanged();
    }
}

void CollectionAnalyticsViewModel::setFilter(AnalyticsDashboardFilter value)
{
    if (assign(m_filter, std::move(value))) {
        Q_EMIT filterChanged();
    }
}

void CollectionAnalyticsViewModel::setActivityRange(AnalyticsActivityRange value)
{
    if (assign(m_activityRange, value)) {
        Q_EMIT activityRangeChanged();
    }
}

void CollectionAnalyticsViewModel::setValueRange(AnalyticsValueRange value)
{
    if (assign(m_valueRange, value)) {
        Q_EMIT valueRangeChanged();
    }
}

void CollectionAnalyticsViewModel::setMoverRange(AnalyticsMoverRange value)
{
    if (assign(m_moverRange, value)) {
        Q_EMIT moverRangeChanged();
    }
}

void CollectionAnalyticsViewModel::setRarityMode(AnalyticsMetricMode value)
{
    if (assign(m_rarityMode, value)) {
        Q_EMIT rarityModeChanged();
    }
}

void CollectionAnalyticsViewModel::setValueGrouping(AnalyticsValueGrouping value)
{
    if (assign(m_valueGrouping, value)) {
        Q_EMIT valueGroupingChanged();
    }
}

void CollectionAnalyticsViewModel::setSection(AnalyticsDashboardSection value)
{
    if (assign(m_section, value)) {
        Q_EMIT sectionChanged();
    }
}

void CollectionAnalyticsViewModel::setMatrixScope(AnalyticsMatrixScope value)
{
    if (assign(m_matrixScope, value)) {
        Q_EMIT matrixScopeChanged();
    }
}

void CollectionAnalyticsViewModel::setSetSort(AnalyticsSetSort value)
{
    if (assign(m_setSort, value)) {
        Q_EMIT setSortChanged();
    }
}

void CollectionAnalyticsViewModel::setGrowthMode(AnalyticsGrowthMode value)
{
    if (assign(m_growthMode, value)) {
        Q_EMIT growthModeChanged();
    }
}

void CollectionAnalyticsViewModel::setSelectedMetric(std::optional<AnalyticsNamedMetric> value)
{
    if (assign(m_selectedMetric, std::move(value))) {
        Q_EMIT selectedMetricChanged();
    }
}

// Asking for the ID already stored emits nothing, so a request has to be cleared before the same
// item can be opened again. The other navigation properties and the detail topic work alike.
void CollectionAnalyticsViewModel::setNavigationItemID(std::optional<CollectionItemID> value)
{
    if (assign(m_navigationItemID, std::move(value))) {
        Q_EMIT navigationItemIDChanged();
    }
}

void CollectionAnalyticsViewModel::setNavigationSetID(std::optional<SetID> value)
{
    if (assign(m_navigationSetID, std::move(value))) {
        Q_EMIT navigationSetIDChanged();
    }
}

void CollectionAnalyticsViewModel::setNavigationSeriesID(std::optional<SeriesID> value)
{
    if (assign(m_navigationSeriesID, std::move(value))) {
        Q_EMIT navigationSeriesIDChanged();
    }
}

void CollectionAnalyticsViewModel::setNavigationMissingSetID(std::optional<SetID> value)
{
    if (assign(m_navigationMissingSetID, std::move(value))) {
        Q_EMIT navigationMissingSetIDChanged();
    }
}

void CollectionAnalyticsViewModel::setDetailTopic(std::optional<AnalyticsDetailTopic> value)
{
    if (assign(m_detailTopic, std::move(value))) {
        Q_EMIT detailTopicChanged();
    }
}

// ---- Loading ----

CollectionAnalyticsViewModel::LoadOutcome CollectionAnalyticsViewModel::loadOnWorker(const LoadInputs& inputs)
{
    // The settings are read anew for each load, so a changed currency counts from the next one.
    // Nothing here may use the model's members, since the model's thread carries on meanwhile.
    const AppSettings settings = loadSettingsOrDefault(*inputs.settings);
    const std::string currency = settings.preferredCurrency;
    auto rates = ValuationCurrencyRates::loadSkippingFailures(*inputs.pricing, currency);
    // The page values in TCGplayer's prices whatever market the settings prefer.
    const CardValuationService service(PreferredPricingMarket::tcgplayer, currency, rates);
    // `rates` is moved into the context, so the service above has to be built first.
    const AnalyticsValuationContext context{
        .preferredMarket = PreferredPricingMarket::tcgplayer,
        .preferredCurrency = currency,
        .rates = std::move(rates),
        .mostValuableLimit = mostValuableLimit,
        .moverLimit = moverLimit,
    };
    AnalyticsDashboardPayload payload;
    try {
        payload = inputs.analytics->analyticsDashboardPayload(inputs.filter, inputs.activityRange, inputs.moverRange,
                                                              inputs.valueRange, context);
    } catch (...) {
        logPayloadFailure(std::current_exception());
        // The empty outcome reaches `setSnapshot` as null: a failed reload takes the earlier
        // snapshot off the page instead of leaving old figures under a new filter.
        return {};
    }
    const Timestamp now = inputs.clock ? inputs.clock() : Timestamp::clock::now();
    auto snapshot = std::make_shared<const AnalyticsDashboardSnapshot>(AnalyticsDashboardAssembler::assemble(
        payload, inputs.filter, service, inputs.activityRange, inputs.valueRange, now));
    // Only unfiltered figures describe the whole collection, so a filtered page is never recorded.
    if (!inputs.filter.isActive()) {
        try {
            AnalyticsDashboardService{*inputs.analytics, *inputs.settings, *inputs.pricing}.recordOpenSnapshot(
                *snapshot);
        } catch (...) {
            // The day's record is a convenience; the page still shows what was loaded.
        }
    }
    return {std::move(snapshot)};
}

// The generation settles overlapping loads. If load 4 is running and a filter change starts load
// 5, load 4 finds 5 in the counter when it resumes and returns without touching the snapshot or
// the loading flag, whichever of the two finishes first.
QCoro::Task<void> CollectionAnalyticsViewModel::load()
{
    const std::int64_t generation = ++m_loadGeneration;
    // True only when there is nothing to show yet; a reload runs behind the snapshot on screen.
    setIsLoading(m_snapshot == nullptr);
    const QPointer<CollectionAnalyticsViewModel> self(this);
    LoadInputs inputs{m_dependencies.analytics,
                      m_dependencies.settings,
                      m_dependencies.pricing,
                      m_dependencies.clock,
                      m_filter,
                      m_activityRange,
                      m_valueRange,
                      m_moverRange};
    // Held in a local: a temporary inside the co_await expression may not outlive the suspension.
    auto loading = runOnWorker([inputs = std::move(inputs)] { return loadOnWorker(inputs); });
    auto outcome = co_await loading;
    // The model may have been destroyed during the wait. This check has to come before the
    // generation check, which already reads a member.
    if (!self) {
        co_return;
    }
    if (m_loadGeneration != generation) {
        co_return;
    }
    // A load that failed inside the worker's own steps shows nothing, as a failed payload does, and is logged alike.
    if (outcome.error) {
        logLoadFailure(outcome.error);
    }
    // The snapshot is set before the flag is lowered. In the other order the page would find
    // neither a load nor a snapshot after a first load and would drop to an empty body for a
    // moment.
    setSnapshot(outcome.value ? std::move(outcome.value->snapshot) : nullptr);
    setIsLoading(false);
}

void CollectionAnalyticsViewModel::cancelPendingRefresh()
{
    if (m_pendingRefresh) {
        m_pendingRefresh->cancel();
        m_pendingRefresh.reset();
    }
}

// Each call restarts the delay. Three notifications that follow each other within `refreshDelay`
// cancel two timers and lead to one load, timed from the last.
void CollectionAnalyticsViewModel::refreshAfterCollectionChange()
{
    cancelPendingRefresh();
    const QPointer<CollectionAnalyticsViewModel> self(this);
    m_pendingRefresh = m_timers->schedule(refreshDelay, [self] {
        if (!self) {
            return;
        }
        self->m_pendingRefresh.reset();
        // Runs on by itself; the generation keeps it from publishing over a newer load.
        detached(self->load(), "load the analytics page");
    });
}

void CollectionAnalyticsViewModel::releaseDerivedDataset()
{
    // Raising the generation makes a running load drop its result, which would otherwise bring
    // back the memory just released. That load then never reaches its own `setIsLoading(false)`,
    // so the flag is lowered below.
    ++m_loadGeneration;
    setSnapshot(nullptr);
    setSelectedMetric(std::nullopt);
    setIsLoading(false);
}

// Any level other than normal releases the snapshot, which counts as one item. The selected metric
// and a running load are given up too, even when there is no snapshot and the report says idle.
MemoryPressureCleanupReport CollectionAnalyticsViewModel::handleMemoryPressure(const MemoryPressureEvent& event)
{
    MemoryPressureCleanupReport report{std::string(participantID), 0, 0, "no-op"};
    if (event.level == MemoryPressureLevel::normal) {
        return report;
    }
    const bool hadSnapshot = m_snapshot != nullptr;
    releaseDerivedDataset();
    report.itemsReleased = hadSnapshot ? 1 : 0;
    report.detail = hadSnapshot ? "analytics-snapshot-released" : "analytics-idle";
    return report;
}

// ---- Visibility and matrix ----

bool CollectionAnalyticsViewModel::sectionIsVisible(AnalyticsDashboardSection section,
                                                    const AnalyticsVisibility& visibility)
{
    switch (section) {
    case AnalyticsDashboardSection::overview:
    case AnalyticsDashboardSection::activity:
        return true;
    case AnalyticsDashboardSection::collection:
        return visibility.collector;
    case AnalyticsDashboardSection::sets:
    case AnalyticsDashboardSection::goals:
        return visibility.completion;
    case AnalyticsDashboardSection::value:
        return visibility.pricing;
    }
    return true;
}

// The preference is saved even when the value is unchanged. Listeners of `visibilityChanged` run
// before the section check below, so they may still see a selected section that the new value
// hides.
void CollectionAnalyticsViewModel::setVisibility(const AnalyticsVisibility& value)
{
    if (assign(m_visibility, value)) {
        Q_EMIT visibilityChanged();
    }
    PreferenceStore& defaults = m_dependencies.defaults ? *m_dependencies.defaults : PreferenceStore::standard();
    AnalyticsVisibilityPreference::save(defaults, value);
    if (!sectionIsVisible(m_section, value)) {
        setSection(AnalyticsDashboardSection::overview);
    }
}

// Filters the rows by the chosen scope and keeps their order. A set that is tracked but has no
// owned cards appears under `all` and `tracked`, not under `owned`; an owned set that isn't
// tracked appears under `all` and `owned`.
std::vector<AnalyticsSetProgress>
CollectionAnalyticsViewModel::matrixRows(const AnalyticsDashboardSnapshot& snapshot) const
{
    const auto& matrix = snapshot.insights.matrix;
    std::vector<AnalyticsSetProgress> rows;
    for (const auto& row : matrix) {
        const bool kept = m_matrixScope == AnalyticsMatrixScope::all ||
                          (m_matrixScope == AnalyticsMatrixScope::owned && row.ownedUnique > 0) ||
                          (m_matrixScope == AnalyticsMatrixScope::tracked &&
                           snapshot.insights.trackedSetIDs.contains(row.setID.rawValue()));
        if (kept) {
            rows.push_back(row);
        }
    }
    return rows;
}

// ---- Drill-downs ----

void CollectionAnalyticsViewModel::postCollection(const CollectionQuery& query)
{
    if (!m_dependencies.notifications) {
        return;
    }
    m_dependencies.notifications->post(
        NotificationName::analyticsOpenCollection, nullptr,
        std::make_shared<const AnalyticsCollectionQueryBox>(AnalyticsCollectionQueryBox{query}));
}

void CollectionAnalyticsViewModel::postCollection(const std::optional<CollectionQuery>& query)
{
    // An empty optional means there is no query to open, and then nothing is posted.
    if (query) {
        postCollection(*query);
    }
}

// Picks the branch at compile time from the type the request holds. Setting an ID opens nothing by
// itself; the page acts on the change signal. The last branch takes whatever isn't named above as
// a detail topic, so a new kind of request needs its own branch unless it converts to one.
void CollectionAnalyticsViewModel::perform(const AnalyticsDrillDown& drillDown)
{
    std::visit(
        [this](const auto& request) {
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, CollectionQuery>) {
                postCollection(request);
            } else if constexpr (std::is_same_v<Request, SetID>) {
                setNavigationSetID(request);
            } else if constexpr (std::is_same_v<Request, SeriesID>) {
                setNavigationSeriesID(request);
            } else if constexpr (std::is_same_v<Request, CollectionItemID>) {
                setNavigationItemID(request);
            } else if constexpr (std::is_same_v<Request, AnalyticsDrillDown::Wishlist>) {
                if (m_dependencies.notifications) {
                    m_dependencies.notifications->post(NotificationName::analyticsOpenWishlist);
                }
            } else if constexpr (std::is_same_v<Request, AnalyticsDrillDown::MissingCards>) {
                setNavigationMissingSetID(request.setID);
            } else {
                setDetailTopic(request);
            }
        },
        drillDown.request);
}

void CollectionAnalyticsViewModel::openCard(const AnalyticsValuableCard& card)
{
    setNavigationItemID(card.itemID);
}

void CollectionAnalyticsViewModel::openOwnership(const AnalyticsNamedMetric& metric)
{
    CollectionQuery query;
    query.aggregateStacks = true;
    // Any ID other than `duplicates` opens the unique stacks, so a further ownership metric would
    // need a branch of its own.
    if (metric.id == "duplicates") {
        query.duplicatesOnly = true;
        query.analyticsOrigin = AnalyticsQueryOrigin::duplicateCopies;
    } else {
        query.representativeStackOnly = true;
        query.analyticsOrigin = AnalyticsQueryOrigin::uniqueStacks;
    }
    postCollection(query);
}

void CollectionAnalyticsViewModel::openType(const AnalyticsNamedMetric& metric)
{
    if (metric.id == "other") {
        return;
    }
    // The ID is tried first and the name second; a metric that neither identifies opens nothing
    // rather than an unfiltered collection.
    auto type = TCGTypeNormalization::classify(metric.id);
    if (!type) {
        type = TCGTypeNormalization::classify(metric.name);
    }
    if (!type) {
        return;
    }
    CollectionQuery query;
    query.pokemonType = *type;
    query.analyticsOrigin = AnalyticsQueryOrigin::type;
    postCollection(query);
}

void CollectionAnalyticsViewModel::openLanguage(const AnalyticsNamedMetric& metric)
{
    postCollection(AnalyticsDrillDownQuery::language(metric));
}

void CollectionAnalyticsViewModel::openFamily(const AnalyticsNamedMetric& metric)
{
    postCollection(AnalyticsDrillDownQuery::family(metric));
}

void CollectionAnalyticsViewModel::openRarityInCollection(const AnalyticsNamedMetric& metric)
{
    postCollection(AnalyticsDrillDownQuery::rarity(metric));
}

void CollectionAnalyticsViewModel::openGraded(const AnalyticsNamedMetric& metric)
{
    postCollection(AnalyticsDrillDownQuery::graded(metric));
}

void CollectionAnalyticsViewModel::openStorage(const AnalyticsNamedMetric& metric)
{
    CollectionQuery query;
    query.analyticsOrigin = AnalyticsQueryOrigin::storage;
    if (metric.id == "unassigned") {
        query.unassignedLocationOnly = true;
    } else {
        query.locationID = LocationID(metric.id);
        // The query otherwise carries the location by ID only, so the name goes along as its
        // label.
        query.chipLabels["location"] = metric.name;
    }
    postCollection(query);
}

// Built from a default query, as in `openOwnership`, `openType` and `openStorage`, so the filter
// chosen on the page isn't carried into the collection.
void CollectionAnalyticsViewModel::openFavorites()
{
    CollectionQuery query;
    query.favoritesOnly = true;
    query.analyticsOrigin = AnalyticsQueryOrigin::favorites;
    postCollection(query);
}

} // namespace tessavane

/*
 * Loads what one set page shows and keeps the page's choices and running actions. load reads field
 * after field on a worker, stores each result back in the model and emits contentChanged, then
 * loadOwnedValue adds the money total. The filter setters only change members, and browseSnapshot
 * combines those with the loaded cards each time it is called. toggleGoal and resync pass their
 * writes to the feedback center and go on according to its answer. The member coroutines check a
 * QPointer before they touch members after a wait, because the page may be destroyed meanwhile.
 */
#include "features/catalog/set_detail_view_model.h"

#include "data/repositories/valuation_currency_rates.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/pricing/card_valuation_service.h"
#include "services/catalog/set_card_browse_engine.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

// One read of the page on a worker; a failure, or no services, gives `fallback`.
template <typename Value, typename Read>
QCoro::Task<Value> setDetailRead(std::optional<SetDetailServices> services, Value fallback, Read read)
{
    if (!services) {
        co_return fallback;
    }
    try {
        // The closure holds its own copy of the shared pointers, so the repositories stay alive
        // for the whole read even if the page goes away.
        auto reading = onWorker([services = *services, read = std::move(read)]() mutable { return read(services); });
        co_return co_await reading;
    } catch (...) {
        co_return fallback;
    }
}

// A total with the currency it was computed in. An empty total means that no row had a value,
// which is not the same as a total of zero.
struct SetOwnedValue {
    std::optional<Decimal> total;
    std::string currency;
};

// Every owned row of the set valued at TCGplayer in the preferred currency, one row after the other; unreadable
// settings, rates, rows or prices give their defaults.
SetOwnedValue setOwnedValue(const SetDetailServices& services, const SetID& setID)
{
    AppSettings settings;
    try {
        settings = services.settings->load();
    } catch (...) {
        settings = AppSettings{};
    }
    // The settings must be loaded first: their currency, or the default one after a failed load,
    // picks the rates and is also the currency of the result.
    const auto rates = ValuationCurrencyRates::loadSkippingFailures(*services.pricing, settings.preferredCurrency);
    const CardValuationService valuation(PreferredPricingMarket::tcgplayer, settings.preferredCurrency, rates);
    // Only the set's rows are read: the same rows a filter of the whole collection keeps, without reading it all.
    std::vector<OwnedValuationRow> rows;
    try {
        rows = services.pricing->ownedValuationRows(setID);
    } catch (...) {
        rows.clear();
    }
    SetOwnedValue value{std::nullopt, settings.preferredCurrency};
    Decimal total;
    for (const auto& row : rows) {
        if (row.setID != setID) {
            continue;
        }
        std::vector<PriceSnapshot> snapshots;
        // The failure is caught per row, so one card with unreadable prices does not cost the
        // other rows their value.
        try {
            snapshots = services.pricing->latestSnapshots(row.cardID, row.variantID);
        } catch (...) {
            snapshots.clear();
        }
        // The optional is filled only once a row has a value. Line values of 3.50, none and 1.25
        // give 3.50 after the first row, leave it alone at the second and end at 4.75.
        if (const auto line = valuation.itemValuation(row, snapshots).lineValue) {
            total += *line;
            value.total = total;
        }
    }
    return value;
}

} // namespace

// Only stores its arguments; nothing is read until load is called. The feedback center is not
// owned, may be null and must otherwise outlive this object.
SetDetailViewModel::SetDetailViewModel(std::optional<SetDetailServices> services, SetID setID,
                                       UserActionFeedbackCenter* feedback, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_setID(std::move(setID))
    , m_feedback(feedback)
{
}

UserActionFeedbackCenter& SetDetailViewModel::feedback() const
{
    return m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
}

std::optional<std::string> SetDetailViewModel::ownedValueText() const
{
    // loadOwnedValue replaces amount and currency in one step, so the text cannot pair an old
    // amount with a new currency.
    return m_ownedValue ? MoneyFormatter::display(m_ownedValue, m_ownedValueCurrency) : std::nullopt;
}

SetCardBrowseRequest SetDetailViewModel::browseRequest() const
{
    // The values are matched to the request's fields by position, so this order must follow the
    // declaration of SetCardBrowseRequest. Completion mode and page are not part of the request.
    return {m_submittedSearchQuery, m_cardFilter, m_selectedTypeID, m_cardSort, m_cardSortAscending};
}

SetCardBrowseSnapshot SetDetailViewModel::browseSnapshot() const
{
    return SetCardBrowseEngine::snapshot(m_cards, browseRequest());
}

bool SetDetailViewModel::showsOfflineArtworkStatus(bool hasModel, bool isRunning,
                                                   const std::optional<ArtworkPrefetchScopeSummary>& summary)
{
    // The order of the checks matters: without a model even a running download shows nothing, and
    // a running download shows before there is a summary.
    if (!hasModel) {
        return false;
    }
    if (isRunning) {
        return true;
    }
    if (!summary) {
        return false;
    }
    // With 100 cards, 100 cached artworks and 98 ready features the second comparison gives true.
    // For an empty set all counts are 0 and equal, so only the last test makes it show.
    return summary->artworkCached != summary->cardCount || summary->featuresReady != summary->cardCount ||
           summary->cardCount < 1;
}

QCoro::Task<void> SetDetailViewModel::load()
{
    // Each read is a named task: GCC 12 destroys a temporary awaited in place twice.
    const QPointer<SetDetailViewModel> self(this);
    // Copies for the reads below, which run on a worker and must not reach into a model that may
    // already be gone.
    const SetID id = m_setID;
    const auto services = m_services;

    const auto readSet = [id](const SetDetailServices& s) { return s.cards->set(id); };
    auto setReading = setDetailRead(services, std::optional<ExpansionSet>(), readSet);
    auto set = co_await setReading;
    // Checked after each wait and before any member is written: once the page is destroyed, the
    // remaining reads are skipped as well.
    if (!self) {
        co_return;
    }
    m_set = std::move(set);
    // Emitted after each field, so the page fills step by step instead of waiting for the slowest
    // read.
    emit contentChanged();

    const auto readCollection = [id](const SetDetailServices& s) { return s.cards->setCollectionCount(id); };
    auto collectionReading = setDetailRead(services, std::optional<SetCollectionCount>(), readCollection);
    auto collection = co_await collectionReading;
    if (!self) {
        co_return;
    }
    m_collection = std::move(collection);
    emit contentChanged();

    const auto readCompletion = [id](const SetDetailServices& s) { return s.analytics->setCompletion(id); };
    auto completionReading = setDetailRead(services, std::optional<SetCompletionSummary>(), readCompletion);
    auto completion = co_await completionReading;
    if (!self) {
        co_return;
    }
    m_completion = std::move(completion);
    emit contentChanged();

    const auto readTracked = [id](const SetDetailServices& s) {
        // There is no question for a single set here, so all goals are fetched and searched on the
        // worker. A failed read counts as not tracked.
        const auto goals = s.analytics->setGoals();
        return std::any_of(goals.begin(), goals.end(), [&](const SetGoal& goal) { return goal.setID == id; });
    };
    auto trackedReading = setDetailRead(services, false, readTracked);
    const bool tracked = co_await trackedReading;
    if (!self) {
        co_return;
    }
    m_isTracked = tracked;
    emit contentChanged();

    const auto readCards = [id](const SetDetailServices& s) { return s.cards->setBrowseCards(id); };
    auto cardsReading = setDetailRead(services, std::vector<CatalogCardSummary>(), readCards);
    auto cards = co_await cardsReading;
    if (!self) {
        co_return;
    }
    m_cards = std::move(cards);
    emit contentChanged();

    const auto readPageSize = [](const SetDetailServices& s) { return s.settings->load().itemsPerPage; };
    auto pageSizeReading = setDetailRead(services, PageWindow::defaultPageSize, readPageSize);
    const std::int64_t size = co_await pageSizeReading;
    if (!self) {
        co_return;
    }
    // The window is copied only now, after the wait, so a page chosen while the reads ran is kept
    // as the starting point and not overwritten by an older one.
    PageWindow page = m_cardPage;
    page.setPageSize(size);
    setCardPage(page);

    // Comes last because it reads prices row by row; everything else on the page is already in
    // place by then.
    auto owned = loadOwnedValue();
    co_await owned;
}

// Can be called on its own to refresh just the value. Unlike the reads in load, an exception that
// reaches this method keeps the previous value instead of emptying it.
QCoro::Task<void> SetDetailViewModel::loadOwnedValue()
{
    if (!m_services) {
        co_return;
    }
    const QPointer<SetDetailViewModel> self(this);
    const SetID id = m_setID;
    auto reading = onWorker([services = *m_services, id] { return setOwnedValue(services, id); });
    SetOwnedValue value;
    try {
        value = co_await reading;
    } catch (...) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    // The currency is compared too: after a change of the preferred currency the total may be
    // empty both times, yet the stored currency must still follow.
    if (m_ownedValue != value.total || m_ownedValueCurrency != value.currency) {
        m_ownedValue = value.total;
        m_ownedValueCurrency = value.currency;
        emit contentChanged();
    }
}

QCoro::Task<void> SetDetailViewModel::toggleGoal()
{
    const QPointer<SetDetailViewModel> self(this);
    // Remembered before the wait, since a load running at the same time may change m_isTracked.
    // Both the write and the final state are derived from this one value.
    const bool wasTracked = m_isTracked;
    SetGoal goal;
    // A new random id is made on each call. Removal does not depend on it, because the stored goal
    // is deleted by its set id.
    goal.id = SetGoalID(UUID::random().lowercasedString());
    goal.setID = m_setID;
    goal.setName = m_set ? m_set->name : std::string();
    goal.completionMode = CompletionMode::core;
    goal.priority = 0;
    // The work captures copies and never the model, so a started write can finish after the page
    // is closed. The closure is kept in a named local because a coroutine lambda reads its
    // captures from the closure, which must outlive the run.
    UserActionFeedbackCenter::Work work = [services = m_services, goal, wasTracked]() -> QCoro::Task<void> {
        if (!services) {
            co_return;
        }
        auto writing = onWorker([services = *services, goal, wasTracked] {
            if (wasTracked) {
                services.analytics->deleteSetGoal(goal.setID, true);
            } else {
                services.analytics->upsertSetGoal(goal, true);
            }
        });
        co_await writing;
    };
    QCoro::Task<bool> running = feedback().perform(std::nullopt, LocalizableResource{"feedback.changes_saved"},
                                                   LocalizableResource{"feedback.unable_to_update"},
                                                   wasTracked ? "untrack_set" : "track_set", work);
    const bool saved = co_await running;
    if (self && saved) {
        m_isTracked = !wasTracked;
        emit contentChanged();
    }
}

QCoro::Task<void> SetDetailViewModel::resync()
{
    if (m_isResyncing) {
        co_return;
    }
    const QPointer<SetDetailViewModel> self(this);
    // Set before the first wait, so a second call on the main thread finds it and returns at once.
    m_isResyncing = true;
    m_actionError.reset();
    if (m_set && m_set->hasLocalOverrides) {
        m_actionStatus = L10n::text("sets.local_edits_preserved");
    }
    emit actionStateChanged();
    UserActionFeedbackCenter::Work work = [services = m_services, id = m_setID]() -> QCoro::Task<void> {
        // Without an editing service the work ends normally rather than with an error.
        if (!services || !services->setEditing) {
            co_return;
        }
        auto refreshing = onWorker([editing = services->setEditing, id] { editing->refreshInstalledSet(id); });
        co_await refreshing;
    };
    QCoro::Task<bool> running = feedback().perform(
        LocalizableResource{"feedback.updating_catalog"}, LocalizableResource{"feedback.catalog_updated"},
        LocalizableResource{"feedback.catalog_update_failed"}, "resync_set_detail", work);
    const bool refreshed = co_await running;
    if (!self) {
        co_return;
    }
    // The note about local edits belongs to the running refresh only, so it goes away on success
    // and on failure alike.
    m_actionStatus.reset();
    emit actionStateChanged();
    if (refreshed) {
        auto reloading = load();
        co_await reloading;
        if (!self) {
            co_return;
        }
    }
    // Cleared only after the reload, so a new resync cannot start while load is still replacing
    // the fields.
    m_isResyncing = false;
    emit actionStateChanged();
}

// Writes the members directly instead of calling the setters, so listeners get one filtersChanged
// for the whole reset and never see a half-reset state.
void SetDetailViewModel::resetCardFilters()
{
    m_submittedSearchQuery.clear();
    // Raised even when the submitted query was empty already: text typed but not submitted leaves
    // the query at "", and only the new revision tells the field to drop it.
    ++m_searchFieldRevision;
    m_selectedTypeID.reset();
    m_cardSort = SetCardSort::setOrder;
    m_cardSortAscending = true;
    m_cardFilter = MissingCardScope::all;
    emit filtersChanged();
}

void SetDetailViewModel::setCardFilter(MissingCardScope filter)
{
    assignProperty(this, m_cardFilter, filter, &SetDetailViewModel::filtersChanged);
}

// Shares filtersChanged with the card filters although browseRequest does not contain the mode, so
// a change of it leaves the browse result as it was.
void SetDetailViewModel::setCompletionMode(CompletionMode mode)
{
    assignProperty(this, m_completionMode, mode, &SetDetailViewModel::filtersChanged);
}

// Leaves the search field revision alone; only resetCardFilters raises it.
void SetDetailViewModel::submitSearch(std::string query)
{
    assignProperty(this, m_submittedSearchQuery, std::move(query), &SetDetailViewModel::filtersChanged);
}

void SetDetailViewModel::setSelectedTypeID(std::optional<std::string> typeID)
{
    assignProperty(this, m_selectedTypeID, std::move(typeID), &SetDetailViewModel::filtersChanged);
}

void SetDetailViewModel::setCardSort(SetCardSort sort)
{
    assignProperty(this, m_cardSort, sort, &SetDetailViewModel::filtersChanged);
}

void SetDetailViewModel::setCardSortAscending(bool ascending)
{
    assignProperty(this, m_cardSortAscending, ascending, &SetDetailViewModel::filtersChanged);
}

// Also used by load for the page size. It has a signal of its own, so turning a page does not
// announce changed filters or content.
void SetDetailViewModel::setCardPage(PageWindow page)
{
    assignProperty(this, m_cardPage, page, &SetDetailViewModel::cardPageChanged);
}

void SetDetailViewModel::setOpenedCardID(std::optional<CardID> cardID)
{
    assignProperty(this, m_openedCardID, std::move(cardID), &SetDetailViewModel::actionStateChanged);
}

void SetDetailViewModel::setShowEditor(bool show)
{
    assignProperty(this, m_showEditor, show, &SetDetailViewModel::actionStateChanged);
}

} // namespace tessavane

#pragma once

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "data/repositories/pricing_repository.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/set_card_browse.h"
#include "models/collection/completion_mode.h"
#include "models/collection_progress/set_completion_summary.h"
#include "services/catalog_browser/catalog_set_editing.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// What a set page reads and changes.
struct SetDetailServices {
    std::shared_ptr<CardRepository> cards;
    std::shared_ptr<CollectionAnalyticsRepository> analytics;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<PricingRepository> pricing;
    std::shared_ptr<CatalogSetEditing> setEditing;
};

// The state of one set page: the set, its counts, completion, goal, cards and owned value, read one after the other,
// and the card browser's search, filters, sort and page, which never read the database again. Main thread only.
class SetDetailViewModel : public QObject {
    Q_OBJECT

public:
    // Without services every read gives its empty value and the page size is 25; a goal change then counts as saved.
    SetDetailViewModel(std::optional<SetDetailServices> services, SetID setID,
                       UserActionFeedbackCenter* feedback = nullptr, QObject* parent = nullptr);

    const SetID& setID() const { return m_setID; }
    const std::optional<ExpansionSet>& set() const { return m_set; }
    const std::vector<CatalogCardSummary>& cards() const { return m_cards; }
    const std::optional<SetCollectionCount>& collection() const { return m_collection; }
    const std::optional<SetCompletionSummary>& completion() const { return m_completion; }
    // The owned copies' value in the preferred currency; none when no copy of the set has a value.
    const std::optional<Decimal>& ownedValue() const { return m_ownedValue; }
    // The owned value as a currency amount with two fraction digits in the current locale.
    std::optional<std::string> ownedValueText() const;
    bool isTracked() const { return m_isTracked; }
    MissingCardScope cardFilter() const { return m_cardFilter; }
    CompletionMode completionMode() const { return m_completionMode; }
    const std::string& submittedSearchQuery() const { return m_submittedSearchQuery; }
    // Raised whenever the search field must take its text again from the submitted query.
    std::int64_t searchFieldRevision() const { return m_searchFieldRevision; }
    SetCardSort cardSort() const { return m_cardSort; }
    const PageWindow& cardPage() const { return m_cardPage; }
    bool isResyncing() const { return m_isResyncing; }
    const std::optional<std::string>& actionError() const { return m_actionError; }
    const std::optional<std::string>& actionStatus() const { return m_actionStatus; }
    const std::optional<CardID>& openedCardID() const { return m_openedCardID; }
    bool showEditor() const { return m_showEditor; }

    // What the card browser is asked, and its answer, computed afresh from the loaded cards.
    SetCardBrowseRequest browseRequest() const;
    SetCardBrowseSnapshot browseSnapshot() const;
    // Whether the offline-artwork card shows: while a download runs, or once a summary finds a card without its
    // artwork or visual features ready (or a set without cards).
    static bool showsOfflineArtworkStatus(bool hasModel, bool isRunning,
                                          const std::optional<ArtworkPrefetchScopeSummary>& summary);

    // Reads every field in turn, then the owned value. Never fails: a failed read gives that field's empty value.
    QCoro::Task<void> load();
    // Tracks the set as a goal (core, priority 0) or untracks it, with banners; the state flips only once stored.
    QCoro::Task<void> toggleGoal();
    QCoro::Task<void> loadOwnedValue();
    // Re-checks the set against the installed catalog with banners, then reloads; a second call while one runs
    // does nothing.
    QCoro::Task<void> resync();
    // Search, type, sort and ownership back to their defaults; the page and completion mode stay.
    void resetCardFilters();

    void setCardFilter(MissingCardScope filter);
    void setCompletionMode(CompletionMode mode);
    void submitSearch(std::string query);
    void setSelectedTypeID(std::optional<std::string> typeID);
    void setCardSort(SetCardSort sort);
    void setCardSortAscending(bool ascending);
    void setCardPage(PageWindow page);
    void setOpenedCardID(std::optional<CardID> cardID);
    void setShowEditor(bool show);

signals:
    // The loaded set, cards, counts, completion, goal or owned value changed.
    void contentChanged();
    // The search, ownership, type, sort or completion mode changed.
    void filtersChanged();
    void cardPageChanged();
    // Resyncing, the action lines, the opened card or the editor sheet changed.
    void actionStateChanged();

private:
    UserActionFeedbackCenter& feedback() const;

    std::optional<SetDetailServices> m_services;
    SetID m_setID;
    UserActionFeedbackCenter* m_feedback;
    std::optional<ExpansionSet> m_set;
    std::vector<CatalogCardSummary> m_cards;
    std::optional<SetCollectionCount> m_collection;
    std::optional<SetCompletionSummary> m_completion;
    std::optional<Decimal> m_ownedValue;
    std::string m_ownedValueCurrency;
    bool m_isTracked = false;
    MissingCardScope m_cardFilter = MissingCardScope::all;
    CompletionMode m_completionMode = CompletionMode::core;
    std::string m_submittedSearchQuery;
    std::int64_t m_searchFieldRevision = 0;
    std::optional<std::string> m_selectedTypeID;
    SetCardSort m_cardSort = SetCardSort::setOrder;
    bool m_cardSortAscending = true;
    PageWindow m_cardPage;
    bool m_isResyncing = false;
    std::optional<std::string> m_actionError;
    std::optional<std::string> m_actionStatus;
    std::optional<CardID> m_openedCardID;
    bool m_showEditor = false;
};

} // namespace tessavane

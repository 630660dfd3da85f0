#pragma once

#include "foundation/paging/page_window.h"
#include "models/catalog/catalog_browser_request.h"
#include "models/collection/collection_view_style.h"
#include "services/catalog_browser/catalog_browser_repository.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

class CatalogSetEditing;
class UserActionFeedbackCenter;
class PreferenceStore;

// The state of one catalog browser page: the loaded series and sets, the user's browse controls (kept in the
// "sets." preferences), the paged card search and the set actions. Reads run on worker threads; a search result
// older than the newest search is dropped. A property notifies only when its value changes. Main thread only.
class CatalogBrowserViewModel : public QObject {
    Q_OBJECT

public:
    struct Environment {
        std::shared_ptr<CatalogBrowserRepository> repository;
        // Null reads as set editing not being available.
        std::shared_ptr<CatalogSetEditing> setEditing;
        // Where a failed read shows its error banner; the uninjected center when null.
        UserActionFeedbackCenter* feedback = nullptr;
    };

    CatalogBrowserViewModel(Environment environment, CatalogBrowserScope scope,
                            std::optional<CatalogBrowseKind> initialBrowseKind, PreferenceStore& defaults,
                            QObject* parent = nullptr);
    ~CatalogBrowserViewModel() override;

    const CatalogBrowserScope& scope() const { return m_scope; }

    // The search text in force, as the toolbar wrote it.
    const std::string& appliedSearchQuery() const { return m_appliedSearchQuery; }
    // Raised by clearFilters(); the search field then shows appliedSearchQuery() again.
    std::int64_t searchFieldRevision() const { return m_searchFieldRevision; }
    CatalogBrowseKind browseKind() const { return m_browseKind; }
    CollectionViewStyle viewStyle() const { return m_viewStyle; }
    const CatalogBrowserFilters& filters() const { return m_filters; }
    CatalogSeriesSort seriesSort() const { return m_seriesSort; }
    bool seriesAscending() const { return m_seriesAscending; }
    CatalogSetSort setSort() const { return m_setSort; }
    bool setAscending() const { return m_setAscending; }
    const CatalogBrowserSnapshot& snapshot() const { return m_snapshot; }
    // Every series, or only the scoped one.
    const std::vector<Series>& catalogSeries() const { return m_catalogSeries; }
    // Every set, or the scoped series' sets.
    const std::vector<ExpansionSet>& catalogSets() const { return m_catalogSets; }
    const std::optional<Series>& scopedSeries() const { return m_scopedSeries; }
    const SetOfflineArtworkStatuses& offlineStatuses() const { return m_offlineStatuses; }
    bool isLoading() const { return m_isLoading; }
    // A load has ended since the model was made: before that, empty lists say nothing of the catalog.
    bool hasLoaded() const { return m_hasLoaded; }
    // A read of the last load failed: the lists may be empty although the catalog is not.
    bool catalogReadFailed() const { return m_catalogReadFailed; }
    // A read of the last applied card search failed: its results may be missing.
    bool cardSearchFailed() const { return m_cardSearchFailed; }
    const std::optional<SetID>& editingSetID() const { return m_editingSetID; }
    const std::unordered_set<SetID>& resyncingSetIDs() const { return m_resyncingSetIDs; }
    const std::optional<std::string>& actionError() const { return m_actionError; }
    const std::optional<std::string>& actionStatus() const { return m_actionStatus; }
    const PageWindow& seriesPage() const { return m_seriesPage; }
    const PageWindow& setsPage() const { return m_setsPage; }
    const PageWindow& cardsPage() const { return m_cardsPage; }
    std::int64_t searchGeneration() const { return m_searchGeneration; }
    // Whether the set actions and the set editor are offered.
    bool setEditingAvailable() const;

    // Written by the toolbar, which then calls beginSearch() or applyControls().
    void setAppliedSearchQuery(std::string query);
    void setBrowseKind(CatalogBrowseKind kind);
    void setViewStyle(CollectionViewStyle style);
    void setFilters(CatalogBrowserFilters filters);
    void setSeriesSort(CatalogSeriesSort sort);
    void setSeriesAscending(bool ascending);
    void setSetSort(CatalogSetSort sort);
    void setSetAscending(bool ascending);
    // Moved by the pagination bars; the card bar then calls refreshCards(false, none).
    void setSeriesPage(PageWindow window);
    void setSetsPage(PageWindow window);
    void setCardsPage(PageWindow window);

    // The request the engine is asked with: the text untrimmed, scoped to the series of a series scope.
    CatalogBrowserRequest request() const;
    // The loaded series' names, empty ones dropped, duplicates kept, in name order.
    std::vector<std::string> availableSeriesNames() const;
    // The release years of the loaded sets, newest first.
    std::vector<int> availableYears() const;
    bool hasActiveConstraints() const;
    // The sort controls act on series only in the catalog's series list without a search.
    bool usesSeriesSort() const;
    // The active sort's name and direction, localized.
    std::string activeSortControlTitle() const;
    // A search is present and a set or series it shows matches it by its own texts, not only through a card of the
    // page: the page then lists sets and series before the card results, which would push them out of sight.
    bool searchNamesSetsOrSeries() const;
    // While card results show: that they keep the search's own order (by name), the sort ordering sets and series.
    std::optional<std::string> cardOrderNote() const;

    // Reloads settings, series, sets, offline counts and the card results. Never fails.
    QCoro::Task<void> load();
    // Starts a search of appliedSearchQuery() from the first page; an older search's results are dropped.
    void beginSearch();
    // The count and one page of card results. With a generation, drops its results once a newer search began.
    QCoro::Task<void> refreshCards(bool resetPage, std::optional<std::int64_t> generation = std::nullopt);
    // Recomputes the snapshot; without cards, keeps the current card results.
    void rebuildSnapshot(std::optional<std::vector<CatalogCardSummary>> cards = std::nullopt);
    // After a control changed: stores the preferences, returns the lists to their first page and rebuilds.
    void applyControls();
    // The same key flips its direction; another key starts ascending, except year published (newest first).
    void selectSeriesSort(CatalogSeriesSort sort);
    void selectSetSort(CatalogSetSort sort);
    // Empties the search and filters and returns every list to its first page; a running search's results are
    // dropped.
    void clearFilters();
    // Applies the size to the three lists; with persist, remembers it for every paged screen.
    void applyPageSize(std::int64_t size, bool persist);
    void persistPreferences();

    void presentEditor(const ExpansionSet& set);
    void dismissEditor();
    QCoro::Task<void> resync(ExpansionSet set);
    QCoro::Task<void> removeLocalImage(ExpansionSet set);
    QCoro::Task<void> importLogo(ExpansionSet set, std::vector<std::uint8_t> data, std::string fileExtension);

Q_SIGNALS:
    void appliedSearchQueryChanged();
    void searchFieldRevisionChanged();
    void browseKindChanged();
    void viewStyleChanged();
    void filtersChanged();
    // Any of the four sort values.
    void sortChanged();
    void snapshotChanged();
    // The loaded series, sets or scoped series.
    void catalogChanged();
    void offlineStatusesChanged();
    void isLoadingChanged();
    void catalogReadFailedChanged();
    void cardSearchFailedChanged();
    void editingSetIDChanged();
    void resyncingSetIDsChanged();
    // The action error or status text.
    void actionTextChanged();
    // Any of the three page windows.
    void pagesChanged();

private:
    QCoro::Task<void> persistPageSize(std::int64_t size);
    bool isStale(std::optional<std::int64_t> generation) const;
    std::string trimmedSearchText() const;
    // Logs the failed read and shows the error banner.
    void reportReadFailure(const std::exception_ptr& error, const char* operation);
    QCoro::Task<void> runSearch(std::int64_t generation);

    void setSnapshot(CatalogBrowserSnapshot snapshot);
    void setIsLoading(bool value);
    void setCatalogReadFailed(bool value);
    void setCardSearchFailed(bool value);
    void setActionTexts(std::optional<std::string> error, std::optional<std::string> status);
    void setPages(PageWindow series, PageWindow sets, PageWindow cards);

    Environment m_environment;
    CatalogBrowserScope m_scope;
    PreferenceStore& m_defaults;

    std::string m_appliedSearchQuery;
    std::int64_t m_searchFieldRevision = 0;
    CatalogBrowseKind m_browseKind = CatalogBrowseKind::sets;
    CollectionViewStyle m_viewStyle = CollectionViewStyle::grid;
    CatalogBrowserFilters m_filters;
    CatalogSeriesSort m_seriesSort = CatalogSeriesSort::yearPublished;
    bool m_seriesAscending = false;
    CatalogSetSort m_setSort = CatalogSetSort::yearPublished;
    bool m_setAscending = false;
    CatalogBrowserSnapshot m_snapshot;
    std::vector<Series> m_catalogSeries;
    std::vector<ExpansionSet> m_catalogSets;
    std::optional<Series> m_scopedSeries;
    SetOfflineArtworkStatuses m_offlineStatuses;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_catalogReadFailed = false;
    bool m_cardSearchFailed = false;
    std::optional<SetID> m_editingSetID;
    std::unordered_set<SetID> m_resyncingSetIDs;
    std::optional<std::string> m_actionError;
    std::optional<std::string> m_actionStatus;
    PageWindow m_seriesPage;
    PageWindow m_setsPage;
    PageWindow m_cardsPage;
    std::int64_t m_searchGeneration = 0;
    // Page-size writes not yet finished, and choices made since: a settings read that overlaps either may hold the
    // size from before the choice.
    int m_pageSizeWritesInFlight = 0;
    std::int64_t m_pageSizeChoices = 0;
};

} // namespace tessavane

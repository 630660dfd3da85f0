#pragma once

#include "features/catalog_browser/catalog_browser_controls.h"
#include "features/catalog_browser/catalog_browser_paging.h"
#include "features/catalog_browser/catalog_set_actions.h"
#include "models/catalog/catalog_browser_request.h"
#include "services/catalog_browser/catalog_browser_repository.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogSetEditing;
class UserActionFeedbackCenter;
class PreferenceStore;

// The state of one catalog browser page: the loaded series and sets, their offline artwork, the paged card search
// and the snapshot the page shows. It owns one part per job, each with its own properties, which the views reach
// through it: the browse controls (kept in the "sets." preferences), the page windows and the set actions. Reads
// run on worker threads; a search result older than the newest search is dropped. A property notifies only when its
// value changes. Main thread only.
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

    // ---- The page's parts, each with its own state and signals ----

    // The search text, browse kind, view style, filters and sorts.
    CatalogBrowserControls& controls() const { return *m_controls; }
    // The series, sets and card results' page windows.
    CatalogBrowserPaging& paging() const { return *m_paging; }
    // The set editor, resync and logo actions.
    CatalogSetActions& setActions() const { return *m_setActions; }

    const CatalogBrowserScope& scope() const { return m_scope; }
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
    std::int64_t searchGeneration() const { return m_searchGeneration; }

    // The loaded series' names, empty ones dropped, duplicates kept, in name order.
    std::vector<std::string> availableSeriesNames() const;
    // The release years of the loaded sets, newest first.
    std::vector<int> availableYears() const;
    // A search is present and a set or series it shows matches it by its own texts, not only through a card of the
    // page: the page then lists sets and series before the card results, which would push them out of sight.
    bool searchNamesSetsOrSeries() const;
    // While card results show: that they keep the search's own order (by name), the sort ordering sets and series.
    std::optional<std::string> cardOrderNote() const;

    // Reloads settings, series, sets, offline counts and the card results. Never fails.
    QCoro::Task<void> load();
    // Starts a search of the applied search text from the first page; an older search's results are dropped.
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

Q_SIGNALS:
    void snapshotChanged();
    // The loaded series, sets or scoped series.
    void catalogChanged();
    void offlineStatusesChanged();
    void isLoadingChanged();
    void catalogReadFailedChanged();
    void cardSearchFailedChanged();

private:
    bool isStale(std::optional<std::int64_t> generation) const;
    // Logs the failed read and shows the error banner.
    void reportReadFailure(const std::exception_ptr& error, const char* operation);
    QCoro::Task<void> runSearch(std::int64_t generation);

    void setSnapshot(CatalogBrowserSnapshot snapshot);
    void setIsLoading(bool value);
    void setCatalogReadFailed(bool value);
    void setCardSearchFailed(bool value);

    Environment m_environment;
    CatalogBrowserScope m_scope;
    CatalogBrowserControls* m_controls;
    CatalogBrowserPaging* m_paging;
    CatalogSetActions* m_setActions;

    CatalogBrowserSnapshot m_snapshot;
    std::vector<Series> m_catalogSeries;
    std::vector<ExpansionSet> m_catalogSets;
    std::optional<Series> m_scopedSeries;
    SetOfflineArtworkStatuses m_offlineStatuses;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_catalogReadFailed = false;
    bool m_cardSearchFailed = false;
    std::int64_t m_searchGeneration = 0;
};

} // namespace tessavane

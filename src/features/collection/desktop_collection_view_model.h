#pragma once

#include "features/collection/collection_search_gate.h"
#include "features/collection/desktop_collection_selection_actions.h"
#include "features/collection/desktop_collection_selection_flow.h"
#include "features/collection/desktop_collection_sheets.h"
#include "features/collection/desktop_collection_view_options.h"
#include "foundation/paging/page_window.h"
#include "models/analytics/analytics_filter_chip.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_query.h"
#include "models/collection/desktop_collection_selection.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CollectionPageWorkspace;
class DesktopCollectionRepository;
class PreferenceStore;

// The state and logic of the desktop collection page: the browse query mirrored into the workspace's browse session,
// one page of owned copies read on worker threads, the search draft and applied text, the taxonomy the filters offer.
// It owns one part per job of the page, each with its own properties, which the views reach through it: the view
// options, the sheets, the selection and the actions on it. Loads that a newer load, an applied search or the release
// of the page superseded are dropped. A property notifies only when its value changes. Main thread only.
class DesktopCollectionViewModel : public QObject {
    Q_OBJECT

public:
    DesktopCollectionViewModel(CollectionPageWorkspace& workspace,
                               std::shared_ptr<DesktopCollectionRepository> repository, PreferenceStore& preferences,
                               QObject* parent = nullptr);
    ~DesktopCollectionViewModel() override;

    // ---- The page's parts, each with its own state and signals ----

    // Layout, grid size, table columns and the inspector.
    DesktopCollectionViewOptions& viewOptions() const { return *m_viewOptions; }
    // The popovers, sheets and confirmations and what each was opened for.
    DesktopCollectionSheets& sheets() const { return *m_sheets; }
    DesktopCollectionSelectionFlow& selection() const { return *m_selection; }
    // Batch edits, removal and export of the selection, and the menus' command session.
    DesktopCollectionSelectionActions& selectionActions() const { return *m_actions; }

    const std::vector<CollectionItemRecord>& records() const { return m_records; }
    const CollectionQuery& query() const { return m_query; }
    // Every assignment is written into the workspace's browse session, equal or not.
    void setQuery(const CollectionQuery& query);
    const PageWindow& page() const { return m_page; }
    void setPage(const PageWindow& page);

    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    const std::vector<ExpansionSet>& sets() const { return m_sets; }
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionTypeCount>& typeCounts() const { return m_typeCounts; }
    bool isLoading() const { return m_isLoading; }
    // True while the shown page stands for a count or page read that failed, so the page shows the error banner
    // rather than the empty overlay.
    bool loadFailed() const { return m_loadFailed; }
    // The currency the user prefers values in, read from the settings at every full reload.
    const std::string& preferredCurrency() const { return m_preferredCurrency; }

    const DesktopCollectionSearchState& collectionSearch() const { return m_collectionSearch; }
    bool didLoad() const { return m_didLoad; }

    // The empty overlay to show; none while loading, with results, or after a failed read.
    std::optional<CollectionBrowseEmptyKind> browseEmptyKind() const;

    // Sets, conditions and locations (each empty when its read fails), then a full reload from the first page.
    QCoro::Task<void> loadTaxonomy();
    // A full reload (`preservesAuxiliaryState` false) also re-reads the page size and the type counts and saves the
    // preferences; a partial one keeps shown rows on screen while it loads. Never fails.
    QCoro::Task<void> reload(bool resetPage, bool preservesAuxiliaryState);
    void persistPreferences();
    // Ends the model's use of results for good: the page empties and every later load has no effect.
    void releaseTransientResults();

    // Search commands of the search box.
    void noteSearchInput(const QString& text);
    void submitSearch(const QString& text);
    void clearSearch();

    QCoro::Task<void> addAnother(CollectionItemRecord record);
    void revealStorage(const CollectionItemRecord& record);

    // Takes one constraint off an analytics drill-down; with none left the browse from before it comes back. The
    // caller reloads from the first page.
    void workspaceRemoveChip(const AnalyticsFilterChip& chip);
    // Leaves an analytics drill-down and mirrors the session's query; the caller reloads from the first page.
    void workspaceClearAnalytics();

Q_SIGNALS:
    void recordsChanged();
    void queryChanged();
    void pageChanged();
    void locationsChanged();
    void setsChanged();
    void conditionsChanged();
    void typeCountsChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void preferredCurrencyChanged();
    void collectionSearchChanged();

private:
    struct RowLoad {
        std::vector<CollectionItemRecord> records;
        std::exception_ptr failure;
    };

    void replaceRecords(std::vector<CollectionItemRecord> records);
    void adoptSessionSearchText();
    // None when a newer load, an applied search or the release made it stale.
    QCoro::Task<std::optional<RowLoad>> loadRows(std::optional<QString> matchingSearch);
    CollectionQuery repositoryQuery();
    CollectionQuery searchQuery(const QString& text) const;
    void commitBrowse(const QString& text);
    void applySearchText(const QString& text);
    void mirrorSessionQuery();
    void setIsLoading(bool loading);
    void setLoadFailed(bool failed);
    void reportLoadFailure(const std::exception_ptr& failure);
    std::uint64_t advanceSearchGate();

    CollectionPageWorkspace& m_workspace;
    std::shared_ptr<DesktopCollectionRepository> m_repository;
    PreferenceStore& m_preferences;

    std::vector<CollectionItemRecord> m_records;
    CollectionQuery m_query;
    PageWindow m_page;
    std::vector<CollectionLocation> m_locations;
    std::string m_preferredCurrency = AppSettings().preferredCurrency;
    std::vector<ExpansionSet> m_sets;
    std::vector<Condition> m_conditions;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    std::vector<CollectionTypeCount> m_typeCounts;
    CollectionSearchGate m_searchGate;
    DesktopCollectionSearchState m_collectionSearch;
    bool m_acceptsResults = true;
    bool m_didLoad = false;
    // Children of the model, made in this order.
    DesktopCollectionViewOptions* m_viewOptions;
    DesktopCollectionSheets* m_sheets;
    DesktopCollectionSelectionFlow* m_selection;
    DesktopCollectionSelectionActions* m_actions;
};

} // namespace tessavane

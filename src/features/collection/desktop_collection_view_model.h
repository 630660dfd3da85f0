#pragma once

#include "features/collection/collection_search_gate.h"
#include "features/collection/desktop_collection_selection_storage.h"
#include "features/collection/desktop_collection_session.h"
#include "foundation/paging/page_window.h"
#include "models/analytics/analytics_filter_chip.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_query.h"
#include "models/collection/desktop_batch_progress.h"
#include "models/collection/desktop_collection_selection.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"
#include "ui/settings/desktop_preferences.h"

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

class DesktopBatchEditRunner;
class DesktopCollectionRepository;
class DesktopSelectionExporting;
class CollectionPageWorkspace;
class TessavaneFilePanels;
class UndoRegistrar;
class PreferenceStore;

// A bulk trade change waiting for the user's confirmation.
struct DesktopPendingBulkTrade {
    bool flag = false;
    std::int64_t count = 0;

    friend bool operator==(const DesktopPendingBulkTrade&, const DesktopPendingBulkTrade&) = default;
};

// The state and logic of the desktop collection page: the browse query mirrored into the workspace's browse session,
// one page of owned copies read on worker threads, the search draft and applied text, the selection, the view
// preferences and the flags of the page's sheets. Loads that a newer load, an applied search or the release of the
// page superseded are dropped. A property notifies only when its value changes. Main thread only.
class DesktopCollectionViewModel : public QObject {
    Q_OBJECT

public:
    DesktopCollectionViewModel(CollectionPageWorkspace& workspace,
                               std::shared_ptr<DesktopCollectionRepository> repository, PreferenceStore& preferences,
                               QObject* parent = nullptr);
    ~DesktopCollectionViewModel() override;

    const std::vector<CollectionItemRecord>& records() const { return m_records; }
    const std::vector<DesktopCollectionRow>& rows() const { return m_rows; }
    const CollectionQuery& query() const { return m_query; }
    // Every assignment is written into the workspace's browse session, equal or not.
    void setQuery(const CollectionQuery& query);
    const PageWindow& page() const { return m_page; }
    void setPage(const PageWindow& page);
    DesktopCollectionSelectionStorage& selectionStorage() const { return *m_selectionStorage; }
    const DesktopCollectionSelection& selection() const { return m_selectionStorage->selection; }
    // Advanced (wrapping) after every change of the selection.
    std::uint64_t selectionGeneration() const { return m_selectionGeneration; }

    DesktopCollectionLayout layout() const { return m_layout; }
    void setLayout(DesktopCollectionLayout layout);
    DesktopGridSize gridSize() const { return m_gridSize; }
    void setGridSize(DesktopGridSize size);
    const DesktopTableColumns& columns() const { return m_columns; }
    bool isColumnVisible(DesktopTableColumn column) const { return m_columns.contains(column); }
    // Hiding the last visible column is ignored; the preferences are written either way.
    void setColumn(DesktopTableColumn column, bool visible);
    // Shows the default columns and writes the preferences, also when they are shown already.
    void resetColumns();
    bool inspectorVisible() const { return m_inspectorVisible; }
    void setInspectorVisible(bool visible);

    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    const std::vector<ExpansionSet>& sets() const { return m_sets; }
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionTypeCount>& typeCounts() const { return m_typeCounts; }
    bool isLoading() const { return m_isLoading; }
    // True while the shown page stands for a count or page read that failed, so the page shows the error banner
    // rather than the empty overlay.
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<DesktopBatchProgress>& batchProgress() const;
    // The currency the user prefers values in, read from the settings at every full reload.
    const std::string& preferredCurrency() const { return m_preferredCurrency; }

    bool showFilters() const { return m_showFilters; }
    void setShowFilters(bool show);
    bool showTypes() const { return m_showTypes; }
    void setShowTypes(bool show);
    bool showMove() const { return m_showMove; }
    void setShowMove(bool show);
    const std::optional<LocationID>& moveDestination() const { return m_moveDestination; }
    void setMoveDestination(std::optional<LocationID> destination);
    bool confirmRemove() const { return m_confirmRemove; }
    void setConfirmRemove(bool confirm);
    const std::optional<CatalogCardDetail>& showAdd() const { return m_showAdd; }
    void setShowAdd(std::optional<CatalogCardDetail> card);
    const std::optional<CollectionItemID>& showEdit() const { return m_showEdit; }
    void setShowEdit(std::optional<CollectionItemID> item);
    const std::optional<DesktopPendingBulkTrade>& pendingBulkTrade() const { return m_pendingBulkTrade; }
    void setPendingBulkTrade(std::optional<DesktopPendingBulkTrade> pending);

    const DesktopCollectionSearchState& collectionSearch() const { return m_collectionSearch; }
    const CollectionSearchGate& searchGate() const { return m_searchGate; }
    bool didLoad() const { return m_didLoad; }
    bool acceptsResults() const { return m_acceptsResults; }

    // The loaded records that are selected, in record order.
    std::vector<CollectionItemRecord> selectedRecords() const;
    // The one selected record when exactly one identifier is selected and it is on the page.
    std::optional<CollectionItemRecord> selected() const;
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
    void clearSelectionForSearchFocus();

    // Selection commands; the view passes the modifiers it read of the event.
    void select(const CollectionItemID& item, DesktopSelectionModifiers modifiers);
    void selectAllVisible();
    void moveSelection(DesktopMoveDirection direction, int columns, bool shift);
    void revealQuickLookIfSingle();
    QCoro::Task<void> addAnother(CollectionItemRecord record);
    void revealStorage(const CollectionItemRecord& record);

    // Without a registrar, edits run the same and register no undo.
    void attachUndoManager(std::shared_ptr<UndoRegistrar> registrar);
    // The export of the selection and the panel that asks for its file; no export is offered until both are given.
    void attachSelectionExport(std::shared_ptr<DesktopSelectionExporting> exporter,
                               std::shared_ptr<TessavaneFilePanels> panels);
    bool offersExport() const;

    // Edit actions on the selection; each runs as one batch with progress, a result banner and undo. An empty
    // selection does nothing. Trade and sale change only the flags: notes and asking prices stay.
    QCoro::Task<void> exportSelected();
    QCoro::Task<void> applyFavorite(bool isFavorite);
    // Ten or more copies wait for confirmation in `pendingBulkTrade`; fewer are changed at once.
    void requestTrade(bool isForTrade);
    QCoro::Task<void> applyTrade(bool isForTrade);
    QCoro::Task<void> applySale(bool isForSale);
    QCoro::Task<void> confirmMove();
    // Removes the selected copies; undoing it puts them back with their photos and everything removed with them.
    QCoro::Task<void> removeSelected();
    // The question before a removal: it names the card when the one selected copy is on the page, else counts.
    std::string removeQuestion() const;
    // Makes the right-clicked copy the selection unless it already belongs to it.
    void applyContextSelection(const CollectionItemRecord& record);
    void cancelBatch();

    // What the menu commands act on; export is left empty while it is not offered, undo while there is nothing to
    // undo.
    DesktopCollectionSessionHandle commandSession();
    // While on, the workspace carries this page's session, renewed with every change of the selection.
    void setPublishesCommandSession(bool publishes);
    // Renews the published session after the undo history changed.
    void noteUndoHistoryChanged();

    // Takes one constraint off an analytics drill-down; with none left the browse from before it comes back. The
    // caller reloads from the first page.
    void workspaceRemoveChip(const AnalyticsFilterChip& chip);
    // Leaves an analytics drill-down and mirrors the session's query; the caller reloads from the first page.
    void workspaceClearAnalytics();

Q_SIGNALS:
    void recordsChanged();
    void queryChanged();
    void pageChanged();
    void selectionGenerationChanged();
    void layoutChanged();
    void gridSizeChanged();
    void columnsChanged();
    void inspectorVisibleChanged();
    void locationsChanged();
    void setsChanged();
    void conditionsChanged();
    void typeCountsChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void batchProgressChanged();
    void preferredCurrencyChanged();
    void showFiltersChanged();
    void showTypesChanged();
    void showMoveChanged();
    void moveDestinationChanged();
    void confirmRemoveChanged();
    void showAddChanged();
    void showEditChanged();
    void pendingBulkTradeChanged();
    void collectionSearchChanged();

private:
    struct RowLoad {
        std::vector<CollectionItemRecord> records;
        std::exception_ptr failure;
    };

    void replaceRecords(std::vector<CollectionItemRecord> records);
    std::vector<CollectionItemID> orderedIDs() const;
    std::vector<CollectionItemID> orderedSelectedIDs() const;
    void adoptSessionSearchText();
    // None when a newer load, an applied search or the release made it stale.
    QCoro::Task<std::optional<RowLoad>> loadRows(std::optional<QString> matchingSearch);
    CollectionQuery repositoryQuery();
    CollectionQuery searchQuery(const QString& text) const;
    void commitBrowse(const QString& text);
    void applySearchText(const QString& text);
    void advanceSelectionGeneration();
    void mirrorSessionQuery();
    void reconcileSelection(const std::vector<CollectionItemRecord>& loaded, bool firstLoad);
    void setIsLoading(bool loading);
    void setLoadFailed(bool failed);
    void reportLoadFailure(const std::exception_ptr& failure);
    std::uint64_t advanceSearchGate();

    CollectionPageWorkspace& m_workspace;
    std::shared_ptr<DesktopCollectionRepository> m_repository;
    PreferenceStore& m_preferences;

    std::vector<CollectionItemRecord> m_records;
    std::vector<DesktopCollectionRow> m_rows;
    CollectionQuery m_query;
    PageWindow m_page;
    DesktopCollectionSelectionStorage* m_selectionStorage;
    std::uint64_t m_selectionGeneration = 0;
    DesktopCollectionLayout m_layout = DesktopCollectionLayout::grid;
    DesktopGridSize m_gridSize = DesktopGridSize::medium;
    DesktopTableColumns m_columns;
    bool m_inspectorVisible = true;
    std::vector<CollectionLocation> m_locations;
    std::string m_preferredCurrency = AppSettings().preferredCurrency;
    std::vector<ExpansionSet> m_sets;
    std::vector<Condition> m_conditions;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    DesktopBatchEditRunner* m_batch;
    std::shared_ptr<DesktopSelectionExporting> m_exporter;
    std::shared_ptr<TessavaneFilePanels> m_filePanels;
    bool m_publishesCommandSession = false;
    bool m_showFilters = false;
    bool m_showTypes = false;
    std::vector<CollectionTypeCount> m_typeCounts;
    bool m_showMove = false;
    std::optional<LocationID> m_moveDestination;
    bool m_confirmRemove = false;
    std::optional<CatalogCardDetail> m_showAdd;
    std::optional<CollectionItemID> m_showEdit;
    CollectionSearchGate m_searchGate;
    DesktopCollectionSearchState m_collectionSearch;
    bool m_acceptsResults = true;
    bool m_didLoad = false;
    std::optional<DesktopPendingBulkTrade> m_pendingBulkTrade;
};

} // namespace tessavane

#pragma once

#include "features/evolution/evolution_browser_repository.h"
#include "features/evolution/evolution_chain_editor_session.h"
#include "features/evolution/evolution_chain_pager.h"
#include "models/catalog/catalog_card.h"
#include "models/evolution/evolution_browser_records.h"
#include "models/evolution/evolution_catalog_index.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The state of the evolution browser: the evolution index of the catalog, the user's filter choices, the matching
// families with their metrics and set summaries, paging, and the chain editor's session with its search, catalog
// check and save. Filtering runs in memory over the loaded index; the index loads on a worker through the shared
// load coordinator, and a load that ends after `loadGeneration` moved on changes nothing. Each setter notifies
// only when the value changes. Main thread only.
class EvolvedPokemonViewModel : public QObject {
    Q_OBJECT

public:
    explicit EvolvedPokemonViewModel(EvolutionBrowserDependencies dependencies, QObject* parent = nullptr);
    ~EvolvedPokemonViewModel() override;

    const EvolutionCatalogIndex& index() const { return m_index; }
    const std::vector<EvolutionFamilyEvaluation>& families() const { return m_families; }
    // The families whose scoped chain is complete, in the same order.
    const std::vector<EvolutionFamilyEvaluation>& completed() const { return m_completed; }
    const EvolutionMetrics& metrics() const { return m_metrics; }
    // Filled only while a series and no set is chosen.
    const std::vector<EvolutionSetSummary>& setSummaries() const { return m_setSummaries; }
    const std::vector<EvolutionSeriesOption>& seriesOptions() const { return m_seriesOptions; }
    const std::vector<EvolutionSetOption>& setOptions() const { return m_setOptions; }

    const EvolutionBrowserQuery& query() const { return m_query; }
    const std::string& searchText() const { return m_query.text; }
    EvolutionBrowseScope scope() const { return m_query.scope; }
    const std::optional<SeriesID>& seriesID() const { return m_query.seriesID; }
    const std::optional<SetID>& setID() const { return m_query.setID; }
    EvolutionCompletionFilter completion() const { return m_query.completion; }
    EvolutionLengthFilter length() const { return m_query.length; }
    const std::optional<std::string>& typeName() const { return m_query.typeName; }
    const std::optional<std::int64_t>& generation() const { return m_query.generation; }
    const std::optional<std::int64_t>& releaseYear() const { return m_query.releaseYear; }
    EvolutionOwnershipFilter ownership() const { return m_query.ownership; }
    EvolutionSort sort() const { return m_query.sort; }
    bool findMyEvolutions() const { return m_query.findMyEvolutions; }

    // Requested, counted from 1; the pager clamps it.
    std::int64_t page() const { return m_page; }
    std::int64_t pageSize() const { return m_pageSize; }
    bool isLoading() const { return m_isLoading; }
    bool didLoad() const { return m_didLoad; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    const std::optional<std::string>& loadFailure() const { return m_loadFailure; }
    const std::optional<EvolutionChainEditorSession>& editor() const { return m_editor; }
    bool ownsAnyCard() const { return m_ownsAnyCard; }
    std::int64_t catalogFamilyCount() const { return m_catalogFamilyCount; }
    std::int64_t loadGeneration() const { return m_loadGeneration; }

    // The requested page of `families`.
    EvolutionChainPage<EvolutionFamilyEvaluation> currentPage() const;

    // Filter writes; the page then returns to page 1 and calls refreshFilters().
    void setSearchText(std::string text);
    void setScope(EvolutionBrowseScope scope);
    void setSeriesID(std::optional<SeriesID> seriesID);
    void setSetID(std::optional<SetID> setID);
    void setCompletion(EvolutionCompletionFilter completion);
    void setLength(EvolutionLengthFilter length);
    void setOwnership(EvolutionOwnershipFilter ownership);
    void setSort(EvolutionSort sort);
    void setPage(std::int64_t page);
    void setLoadGeneration(std::int64_t generation);
    // Opens (a session) or closes (none) the chain editor.
    void setEditor(std::optional<EvolutionChainEditorSession> editor);
    // Edits the open session in place; nothing without one.
    void updateEditor(const std::function<void(EvolutionChainEditorSession&)>& edit);

    // Loads the index and applies it. Never fails: a failure is kept in loadFailure().
    QCoro::Task<void> load();
    // Recomputes the set choices and every derived list from the index and the filters.
    void refreshFilters();
    // 25, 50, 75 or 100 (anything else 25), back to page 1.
    void selectPageSize(std::int64_t size);

    // Catalog cards for the session's active slot: none for fewer than two characters or for a stage without a
    // Basic; else at most 12 by name, of the Basic's set for a stage. None when the search fails.
    QCoro::Task<std::vector<CatalogCardSummary>> searchChainCards(EvolutionChainEditorSession session);
    // Sets the session's relationship line: none below two cards, else whether the catalog confirms the chain.
    QCoro::Task<void> refreshRelationship(EvolutionChainEditorSession session);
    // Validates and stores the session's chain; on success closes the editor, reloads and gives true. A refusal
    // sets the session's message, another failure errorMessage(). A save asked for while one runs gives false.
    QCoro::Task<bool> saveChain(EvolutionChainEditorSession session);

    // The open editor's search for its current query; the results replace the session's unless the editor closed
    // or its query changed meanwhile.
    QCoro::Task<void> searchEditorCards();
    // Puts the card into the open editor's active slot, then refreshes the relationship line.
    QCoro::Task<void> chooseEditorCard(CatalogCardSummary card);
    // Clears the open editor's Stage 2 card and message.
    void clearEditorStage2();

    // The string-table key of the message the browser shows instead of its families; none while it lists them or
    // while a load failure shows.
    std::optional<std::string> emptyMessage() const;

signals:
    // families, completed, metrics and setSummaries.
    void familiesChanged();
    // The series, set, type, generation and year choices.
    void optionsChanged();
    // Any filter of the query.
    void filtersChanged();
    // page or pageSize.
    void pageChanged();
    // isLoading, didLoad, loadFailure, errorMessage, ownsAnyCard, catalogFamilyCount or the saving flag.
    void loadStateChanged();
    void editorChanged();

private:
    template <typename Value> void writeFilter(Value& field, Value value);
    void applyCatalog(EvolutionCatalogIndex index);
    void setFamilies(std::vector<EvolutionFamilyEvaluation> families);
    template <typename Value> void writeLoadState(Value& field, Value value);
    void setEditorMessage(const std::string& sessionID, std::optional<std::string> message);

    EvolutionBrowserDependencies m_dependencies;
    EvolutionCatalogIndex m_index;
    std::vector<EvolutionFamilyEvaluation> m_families;
    std::vector<EvolutionFamilyEvaluation> m_completed;
    EvolutionMetrics m_metrics;
    std::vector<EvolutionSetSummary> m_setSummaries;
    std::vector<EvolutionSeriesOption> m_seriesOptions;
    std::vector<EvolutionSetOption> m_setOptions;
    std::vector<std::string> m_typeOptions;
    std::vector<std::int64_t> m_generationOptions;
    std::vector<std::int64_t> m_yearOptions;
    EvolutionBrowserQuery m_query;
    std::int64_t m_page = 1;
    std::int64_t m_pageSize = PageWindow::defaultPageSize;
    bool m_isLoading = false;
    bool m_didLoad = false;
    std::optional<std::string> m_errorMessage;
    std::optional<std::string> m_loadFailure;
    std::optional<EvolutionChainEditorSession> m_editor;
    bool m_ownsAnyCard = false;
    std::int64_t m_catalogFamilyCount = 0;
    std::int64_t m_loadGeneration = 0;
    bool m_savingChain = false;
};

} // namespace tessavane

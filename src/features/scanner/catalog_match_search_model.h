#pragma once

#include "foundation/paging/page_window.h"
#include "foundation/time/timer_source.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class SearchRepository;
struct CardRecognitionResult;

// The manual catalog search of a scan review: the typed text, hints read from the scan that order the matches, the
// paging, the current page of matches and a busy flag. Typing waits for a pause before searching; every request
// raises a generation so answers overtaken by a newer request are dropped. Failures show as no matches. A property
// notifies only when its value changes. Main thread only.
class CatalogMatchSearchModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounceDelay{200};
    // Shorter queries (in user-perceived characters, once normalized) never reach the catalog.
    static constexpr std::size_t minimumQueryLength = 2;

    CatalogMatchSearchModel(std::shared_ptr<SearchRepository> search, std::shared_ptr<TimerSource> timers,
                            QObject* parent = nullptr);
    ~CatalogMatchSearchModel() override;

    // As typed; writing it starts nothing by itself.
    const std::string& query() const { return m_query; }
    void setQuery(std::string query);
    const std::vector<CatalogCardSummary>& results() const { return m_results; }
    bool isSearching() const { return m_isSearching; }
    const PageWindow& page() const { return m_page; }
    // Written by the pagination bar, which then calls fetchPage().
    void setPage(PageWindow page);
    const CatalogNameSearchHints& hints() const { return m_hints; }

    std::string normalizedQuery() const;
    bool isQueryLongEnough() const;

    // Takes the hints of a scan's result (null: the scan has none) and, for a result without a strong or likely
    // match, seeds an empty query with the name read; then searches when the query is long enough.
    void syncHints(const CardRecognitionResult* result);
    // A new search from the first page after the pause, or the results cleared when the query is too short.
    void scheduleSearch();
    // The current page again at once, after a page or page-size change.
    QCoro::Task<void> fetchPage();
    // Abandons every search and returns to the empty state; the page size stays.
    void reset();

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void isSearchingChanged();
    void pageChanged();
    void hintsChanged();

private:
    QCoro::Task<void> runSearch(std::int64_t token, bool resetPage);
    void endFailedRun(const std::exception_ptr& error);
    CatalogNameSearchQuery currentQuery() const;
    void cancelPendingSearch();
    void clearMatches();
    void setResults(std::vector<CatalogCardSummary> results);
    void setIsSearching(bool searching);
    void setHints(CatalogNameSearchHints hints);

    std::shared_ptr<SearchRepository> m_search;
    std::shared_ptr<TimerSource> m_timers;
    std::string m_query;
    std::vector<CatalogCardSummary> m_results;
    bool m_isSearching = false;
    PageWindow m_page;
    CatalogNameSearchHints m_hints;
    std::int64_t m_generation = 0;
    std::unique_ptr<TimerSource::Timer> m_searchTimer;
};

} // namespace tessavane

/*
 * Runs the catalog search as two worker reads, the count first and then one page of rows.
 * scheduleSearch() reaches runSearch() through a timer and returns to the first page, while
 * fetchPage() calls it directly and keeps the page. Both take a token from m_generation, and the
 * run compares it after each wait before it touches the model. reset() and a too short query raise
 * the counter without starting a run, which is enough to make a running one drop its answer.
 */
#include "features/scanner/catalog_match_search_model.h"

#include "data/repositories/search_repository.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/text/character_count.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "models/recognition/scan_offered_name.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

// Counts characters, not bytes: "é" takes two bytes in UTF-8 but counts as one, so it is too
// short, while "ab" passes.
bool catalogMatchIsLongEnough(std::string_view text)
{
    return Text::characterCount(text) >= CatalogMatchSearchModel::minimumQueryLength;
}

// A confident match needs no search text of its own.
bool catalogMatchSeedsQuery(RecognitionMatchCategory category)
{
    return category != RecognitionMatchCategory::strong && category != RecognitionMatchCategory::likely;
}

} // namespace

CatalogMatchSearchModel::CatalogMatchSearchModel(std::shared_ptr<SearchRepository> search,
                                                 std::shared_ptr<TimerSource> timers, QObject* parent)
    : QObject(parent)
    , m_search(std::move(search))
    , m_timers(std::move(timers))
{
}

CatalogMatchSearchModel::~CatalogMatchSearchModel() = default;

void CatalogMatchSearchModel::setQuery(std::string query)
{
    assignProperty(this, m_query, std::move(query), &CatalogMatchSearchModel::queryChanged);
}

void CatalogMatchSearchModel::setPage(PageWindow page)
{
    assignProperty(this, m_page, page, &CatalogMatchSearchModel::pageChanged);
}

std::string CatalogMatchSearchModel::normalizedQuery() const
{
    return CatalogNameSearchEngine::normalizeQuery(m_query);
}

bool CatalogMatchSearchModel::isQueryLongEnough() const
{
    return catalogMatchIsLongEnough(normalizedQuery());
}

void CatalogMatchSearchModel::syncHints(const CardRecognitionResult* result)
{
    if (!result) {
        setHints(CatalogNameSearchHints::empty());
    } else {
        setHints(CatalogNameSearchHints::fromScan(result->scannedMetadata, result->extractedMetadata));
        // Only an empty field is filled, so text the user has typed is never replaced by a scan.
        if (m_query.empty() && catalogMatchSeedsQuery(result->matchCategory)) {
            // Only what reads as a name is typed for the user; noise leaves the field empty.
            const auto& title = result->scannedMetadata.title;
            const auto& probableName = result->extractedMetadata.probableName;
            // The probable name is a fallback for a missing title only. A title that is present
            // but does not read as a name offers nothing.
            const auto offered = title ? ScanOfferedName::from(ScanMetadataNormalizer::normalizeTitle(*title))
                                       : (probableName ? ScanOfferedName::from(*probableName) : std::nullopt);
            if (offered && catalogMatchIsLongEnough(*offered)) {
                setQuery(*offered);
            }
        }
    }
    // Setting the query starts no search, so this covers both a name just filled in and earlier
    // text that now has new hints.
    if (isQueryLongEnough()) {
        scheduleSearch();
    }
}

void CatalogMatchSearchModel::scheduleSearch()
{
    // Raised before the length check, so a search already running is overtaken even when the new
    // text is too short.
    const auto token = ++m_generation;
    cancelPendingSearch();
    if (!isQueryLongEnough()) {
        clearMatches();
        setIsSearching(false);
        return;
    }
    setIsSearching(true);
    // Each call restarts the pause: edits at 0, 100 and 150 ms lead to one search, at 350 ms.
    m_searchTimer = m_timers->schedule(debounceDelay, [this, token] {
        // The model owns the timer, so a callback that runs finds the model alive.
        detached(runSearch(token, true), "search the scan catalog search");
    });
}

QCoro::Task<void> CatalogMatchSearchModel::fetchPage()
{
    // A waiting timer must not fire later, because its run would move the page back to the first
    // before any token is compared.
    cancelPendingSearch();
    const auto token = ++m_generation;
    auto run = runSearch(token, false);
    co_await run;
}

void CatalogMatchSearchModel::reset()
{
    ++m_generation;
    cancelPendingSearch();
    setQuery({});
    clearMatches();
    setIsSearching(false);
    setHints(CatalogNameSearchHints::empty());
}

QCoro::Task<void> CatalogMatchSearchModel::runSearch(std::int64_t token, bool resetPage)
{
    // The model can be destroyed while a read is awaited. The pointer is therefore tested before
    // m_generation, which is itself a member.
    const QPointer<CatalogMatchSearchModel> self(this);
    if (resetPage) {
        auto page = m_page;
        page.pageIndex = 0;
        setPage(page);
    }
    // The worker gets its own copies of the repository pointer and the query, so it never reads
    // the model from another thread.
    const auto search = m_search;
    const auto countQuery = currentQuery();
    setIsSearching(true);
    // Named futures, never temporaries, are awaited: GCC 12 mishandles temporaries of a co_await expression.
    auto countRead = runOnWorker([search, countQuery] { return search->searchCardsByNameCount(countQuery); });
    auto count = co_await countRead;
    if (!self || token != m_generation) {
        co_return;
    }
    if (count.error) {
        endFailedRun(count.error);
        co_return;
    }
    auto page = m_page;
    page.updateTotalCount(*count.value);
    setPage(page);

    // Built again because the new total caps the offset; the query made for the count may have
    // used an old one.
    const auto pageQuery = currentQuery();
    auto pageRead = runOnWorker([search, pageQuery] { return search->searchCardsByName(pageQuery); });
    auto rows = co_await pageRead;
    if (!self || token != m_generation) {
        co_return;
    }
    if (rows.error) {
        endFailedRun(rows.error);
        co_return;
    }
    setResults(std::move(*rows.value));
    setIsSearching(false);
}

// A cancelled read keeps what is shown; any other failure shows no matches.
void CatalogMatchSearchModel::endFailedRun(const std::exception_ptr& error)
{
    // Rethrowing is the way to tell a cancellation from other errors. The exception ends here, and
    // the busy flag is cleared in both cases.
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
    } catch (...) {
        clearMatches();
    }
    setIsSearching(false);
}

CatalogNameSearchQuery CatalogMatchSearchModel::currentQuery() const
{
    // The offset never passes the total: page index 3 with 20 rows per page and 45 matches gives
    // 45, not 60.
    return CatalogNameSearchQuery{
        .text = normalizedQuery(),
        .limit = m_page.pageSize,
        .offset = std::min(m_page.pageIndex * m_page.pageSize, m_page.totalCount),
        .hints = m_hints,
        .setID = std::nullopt,
    };
}

// Stops only a search still waiting for its pause; one already reading is overtaken through the
// generation instead.
void CatalogMatchSearchModel::cancelPendingSearch()
{
    if (m_searchTimer) {
        m_searchTimer->cancel();
        m_searchTimer.reset();
    }
}

void CatalogMatchSearchModel::clearMatches()
{
    setResults({});
    auto page = m_page;
    page.updateTotalCount(0);
    setPage(page);
}

void CatalogMatchSearchModel::setResults(std::vector<CatalogCardSummary> results)
{
    assignProperty(this, m_results, std::move(results), &CatalogMatchSearchModel::resultsChanged);
}

void CatalogMatchSearchModel::setIsSearching(bool searching)
{
    assignProperty(this, m_isSearching, searching, &CatalogMatchSearchModel::isSearchingChanged);
}

void CatalogMatchSearchModel::setHints(CatalogNameSearchHints hints)
{
    assignProperty(this, m_hints, std::move(hints), &CatalogMatchSearchModel::hintsChanged);
}

} // namespace tessavane

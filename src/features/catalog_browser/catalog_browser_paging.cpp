/*
 * Keeps the series, sets and cards windows of a browser page and stores a chosen page size on a
 * worker. Every move goes through setPages(), so listeners get one signal per change. Two counters
 * record the size writes, which lets a settings read that overlapped a choice be recognised and
 * dropped.
 */
#include "features/catalog_browser/catalog_browser_paging.h"

#include "services/catalog_browser/catalog_browser_repository.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {

std::int64_t CatalogBrowserPaging::acceptedPageSize(std::int64_t size)
{
    const auto& options = PageWindow::pageSizeOptions;
    return std::find(options.begin(), options.end(), size) != options.end() ? size : PageWindow::defaultPageSize;
}

CatalogBrowserPaging::CatalogBrowserPaging(std::shared_ptr<CatalogBrowserRepository> repository, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

void CatalogBrowserPaging::setSeriesPage(PageWindow window)
{
    setPages(window, m_setsPage, m_cardsPage);
}

void CatalogBrowserPaging::setSetsPage(PageWindow window)
{
    setPages(m_seriesPage, window, m_cardsPage);
}

void CatalogBrowserPaging::setCardsPage(PageWindow window)
{
    setPages(m_seriesPage, m_setsPage, window);
}

void CatalogBrowserPaging::setPages(PageWindow series, PageWindow sets, PageWindow cards)
{
    // All three windows are assigned before the signal, so listeners never see a mix of old and
    // new pages.
    if (m_seriesPage != series || m_setsPage != sets || m_cardsPage != cards) {
        m_seriesPage = series;
        m_setsPage = sets;
        m_cardsPage = cards;
        emit pagesChanged();
    }
}

// The card results keep their page here.
void CatalogBrowserPaging::returnListsToFirstPage()
{
    auto series = m_seriesPage;
    series.pageIndex = 0;
    auto sets = m_setsPage;
    sets.pageIndex = 0;
    setPages(series, sets, m_cardsPage);
}

void CatalogBrowserPaging::returnAllToFirstPage()
{
    auto series = m_seriesPage;
    auto sets = m_setsPage;
    auto cards = m_cardsPage;
    series.pageIndex = sets.pageIndex = cards.pageIndex = 0;
    setPages(series, sets, cards);
}

void CatalogBrowserPaging::applyPageSize(std::int64_t size, bool persist)
{
    auto series = m_seriesPage;
    auto sets = m_setsPage;
    auto cards = m_cardsPage;
    series.setPageSize(size);
    sets.setPageSize(size);
    cards.setPageSize(size);
    setPages(series, sets, cards);
    // Applying a size without persist leaves the counters alone, so a size that came from the
    // settings does not make other reads stale.
    if (persist) {
        detached(persistPageSize(size), "store the page size of the catalog browser");
    }
}

CatalogBrowserPaging::PageSizeReadMark CatalogBrowserPaging::markPageSizeRead() const
{
    return {.writePending = m_pageSizeWritesInFlight > 0, .choices = m_pageSizeChoices};
}

// With 3 choices at the mark and 4 now, the read is stale. It is also stale if a write was running
// at the mark, even when that write has finished since.
bool CatalogBrowserPaging::isPageSizeReadCurrent(const PageSizeReadMark& mark) const
{
    return !mark.writePending && mark.choices == m_pageSizeChoices;
}

QCoro::Task<void> CatalogBrowserPaging::persistPageSize(std::int64_t size)
{
    // The object may be destroyed while the write runs, so members are touched after the wait only
    // if this pointer still holds. The worker has its own share of the repository and does not
    // need this object.
    const QPointer<CatalogBrowserPaging> self(this);
    // Both counters are raised before the first suspension, so a mark taken right after
    // applyPageSize() already sees the choice.
    ++m_pageSizeChoices;
    ++m_pageSizeWritesInFlight;
    auto write = runOnWorker([repository = m_repository, size] { repository->persistPageSize(size); });
    co_await write;
    if (self) {
        --m_pageSizeWritesInFlight;
    }
}

} // namespace tessavane

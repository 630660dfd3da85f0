#pragma once

#include "foundation/paging/page_window.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>

namespace tessavane {

class CatalogBrowserRepository;

// The three page windows of one catalog browser page (series, sets and card results) and their shared page size,
// which a choice also stores for every paged screen. Main thread only.
class CatalogBrowserPaging : public QObject {
    Q_OBJECT

public:
    // Taken before a settings read: whether the page size it reads can still be applied once it ends.
    struct PageSizeReadMark {
        bool writePending = false;
        std::int64_t choices = 0;
    };

    // The sizes the browser pages by; anything else pages by 25.
    static std::int64_t acceptedPageSize(std::int64_t size);

    explicit CatalogBrowserPaging(std::shared_ptr<CatalogBrowserRepository> repository, QObject* parent = nullptr);

    const PageWindow& seriesPage() const { return m_seriesPage; }
    const PageWindow& setsPage() const { return m_setsPage; }
    const PageWindow& cardsPage() const { return m_cardsPage; }
    // Moved by the pagination bars; the card bar then has the page refresh its cards.
    void setSeriesPage(PageWindow window);
    void setSetsPage(PageWindow window);
    void setCardsPage(PageWindow window);
    void setPages(PageWindow series, PageWindow sets, PageWindow cards);
    void returnListsToFirstPage();
    void returnAllToFirstPage();

    // Applies the size to the three lists; with persist, remembers it for every paged screen.
    void applyPageSize(std::int64_t size, bool persist);
    PageSizeReadMark markPageSizeRead() const;
    // False when a size write was unfinished at the mark or a size was chosen since: the read may hold the size from
    // before the choice.
    bool isPageSizeReadCurrent(const PageSizeReadMark& mark) const;

Q_SIGNALS:
    // Any of the three page windows.
    void pagesChanged();

private:
    QCoro::Task<void> persistPageSize(std::int64_t size);

    std::shared_ptr<CatalogBrowserRepository> m_repository;
    PageWindow m_seriesPage;
    PageWindow m_setsPage;
    PageWindow m_cardsPage;
    int m_pageSizeWritesInFlight = 0;
    std::int64_t m_pageSizeChoices = 0;
};

} // namespace tessavane

#pragma once

#include "foundation/paging/page_window.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_query.h"
#include "models/pricing/catalog_missing_price_sort.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class PricingPageRepository;
class PricingPageScope;

// The columns the missing-price table's header can sort; the database sorts only by title or set.
enum class MissingPriceSortField {
    title,
    setName,
    other,
};

struct MissingPriceSortDescriptor {
    MissingPriceSortField field = MissingPriceSortField::title;
    bool ascending = true;

    friend bool operator==(const MissingPriceSortDescriptor&, const MissingPriceSortDescriptor&) = default;
};

// The catalog's targets without a usable price, one database page at a time: the page of the window under the
// scope's search and filters in the database's sort, with the name lists of the status filter. A read that fails
// shows as an empty page; each load carries a generation, so only the last one started writes. Each property
// notifies only a real change. Main thread only.
class PricingMissingPriceList final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<PricingPageRepository> repository;
        // The "now" of the query.
        std::function<Timestamp()> now;
    };

    // The scope outlives the list.
    PricingMissingPriceList(const PricingPageScope& scope, Services services, QObject* parent = nullptr);

    CatalogMissingPriceSort sort() const { return m_sort; }
    // Also sets the database's sort from the order's first column: by set, else by title; an empty order keeps the
    // sort held.
    void setSortOrder(std::vector<MissingPriceSortDescriptor> order);
    // The order a click on the field's sort asks for: ascending, or descending when ascending on it already.
    std::vector<MissingPriceSortDescriptor> toggledSortOrder(MissingPriceSortField field) const;
    const CatalogMissingPricePage& page() const { return m_page; }
    const PageWindow& pageWindow() const { return m_pageWindow; }
    void setPageWindow(const PageWindow& window);
    // The missing page's rows, those whose key is among `refreshing` marked refreshing.
    std::vector<MissingCatalogPriceRow> displayedRows(const std::set<std::string>& refreshing) const;

    // Reads the window's page; false when a newer load started meanwhile or the list is gone, so nothing was written.
    QCoro::Task<bool> load();
    // The data may have changed: the next load reads the name lists again.
    void forgetNameLists() { m_namesFilter.reset(); }

signals:
    void sortChanged();
    void sortOrderChanged();
    void pageChanged();
    void pageWindowChanged();

private:
    void setSort(CatalogMissingPriceSort sort);
    void setPage(CatalogMissingPricePage page);
    CatalogMissingPriceQuery query() const;

    const PricingPageScope& m_scope;
    Services m_services;
    CatalogMissingPriceSort m_sort = CatalogMissingPriceSort::titleAscending;
    std::vector<MissingPriceSortDescriptor> m_sortOrder{MissingPriceSortDescriptor{}};
    CatalogMissingPricePage m_page;
    PageWindow m_pageWindow;
    std::int64_t m_loadGeneration = 0;
    // The status filter whose name lists the page holds; none after anything but a query change.
    std::optional<MissingPriceStatusFilter> m_namesFilter;
};

} // namespace tessavane

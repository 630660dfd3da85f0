#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_browser_sort.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the catalog browser lists at its top level; stored as the case name.
enum class CatalogBrowseKind {
    series,
    sets,
};

inline constexpr std::array<CatalogBrowseKind, 2> allCatalogBrowseKinds{CatalogBrowseKind::series,
                                                                        CatalogBrowseKind::sets};

std::string_view toString(CatalogBrowseKind kind);
std::optional<CatalogBrowseKind> catalogBrowseKindFromString(std::string_view text);

// The part of the catalog a browser window covers: one series and its sets, or everything.
class CatalogBrowserScope {
public:
    static CatalogBrowserScope catalog() { return CatalogBrowserScope(std::nullopt); }
    static CatalogBrowserScope series(SeriesID seriesID) { return CatalogBrowserScope(std::move(seriesID)); }

    bool isCatalog() const { return !m_seriesID.has_value(); }
    // The series of a series scope.
    const std::optional<SeriesID>& seriesID() const { return m_seriesID; }

    friend bool operator==(const CatalogBrowserScope&, const CatalogBrowserScope&) = default;

private:
    explicit CatalogBrowserScope(std::optional<SeriesID> seriesID)
        : m_seriesID(std::move(seriesID))
    {
    }

    std::optional<SeriesID> m_seriesID;
};

struct CatalogBrowserFilters {
    // Empty means no filter.
    std::string seriesName;
    // Absent means every year.
    std::optional<int> year;

    friend bool operator==(const CatalogBrowserFilters&, const CatalogBrowserFilters&) = default;
};

// One browse request; only a request with search text lists cards.
struct CatalogBrowserRequest {
    std::string text;
    std::optional<SeriesID> scopeSeriesID;
    std::optional<SetID> scopeSetID;
    CatalogBrowserFilters filters;
    CatalogSeriesSort seriesSort = CatalogSeriesSort::yearPublished;
    bool seriesAscending = false;
    CatalogSetSort setSort = CatalogSetSort::yearPublished;
    bool setAscending = false;

    // The text is not blank.
    bool hasSearchText() const;

    friend bool operator==(const CatalogBrowserRequest&, const CatalogBrowserRequest&) = default;
};

// The result of one request, each list in display order.
struct CatalogBrowserSnapshot {
    std::vector<Series> series;
    std::vector<ExpansionSet> sets;
    std::vector<CatalogCardSummary> cards;

    friend bool operator==(const CatalogBrowserSnapshot&, const CatalogBrowserSnapshot&) = default;
};

} // namespace tessavane

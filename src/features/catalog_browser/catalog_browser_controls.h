#pragma once

#include "models/catalog/catalog_browser_request.h"
#include "models/collection/collection_view_style.h"
#include "services/catalog_browser/catalog_browser_repository.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

class PreferenceStore;

// The browse controls of one catalog browser page: the search text in force, the browse kind, the view style, the
// filters and the series and set sorts, read from and kept in the "sets." preferences, and the request they make.
// A property notifies only when its value changes. Main thread only.
class CatalogBrowserControls : public QObject {
    Q_OBJECT

public:
    // A scope other than the catalog always browses sets; the catalog starts with `initialBrowseKind`, else the
    // stored one.
    CatalogBrowserControls(CatalogBrowserScope scope, std::optional<CatalogBrowseKind> initialBrowseKind,
                           PreferenceStore& defaults, QObject* parent = nullptr);

    // The search text in force, as the toolbar wrote it.
    const std::string& appliedSearchQuery() const { return m_appliedSearchQuery; }
    // Raised by clearSearchAndFilters(); the search field then shows appliedSearchQuery() again.
    std::int64_t searchFieldRevision() const { return m_searchFieldRevision; }
    CatalogBrowseKind browseKind() const { return m_browseKind; }
    CollectionViewStyle viewStyle() const { return m_viewStyle; }
    const CatalogBrowserFilters& filters() const { return m_filters; }
    CatalogSeriesSort seriesSort() const { return m_seriesSort; }
    bool seriesAscending() const { return m_seriesAscending; }
    CatalogSetSort setSort() const { return m_setSort; }
    bool setAscending() const { return m_setAscending; }

    // Written by the toolbar, which then has the page search or apply the controls.
    void setAppliedSearchQuery(std::string query);
    void setBrowseKind(CatalogBrowseKind kind);
    void setViewStyle(CollectionViewStyle style);
    void setFilters(CatalogBrowserFilters filters);
    void setSeriesSort(CatalogSeriesSort sort);
    void setSeriesAscending(bool ascending);
    void setSetSort(CatalogSetSort sort);
    void setSetAscending(bool ascending);

    std::string trimmedSearchText() const;
    // The request the engine is asked with: the text untrimmed, scoped to the series of a series scope.
    CatalogBrowserRequest request() const;
    bool hasActiveConstraints() const;
    // The sort controls act on series only in the catalog's series list without a search.
    bool usesSeriesSort() const;
    // The active sort's name and direction, localized.
    std::string activeSortControlTitle() const;
    // The same key flips its direction; another key starts ascending, except year published (newest first).
    void chooseSeriesSort(CatalogSeriesSort sort);
    void chooseSetSort(CatalogSetSort sort);
    // Empties the search text and the filters.
    void clearSearchAndFilters();
    void persistPreferences();

Q_SIGNALS:
    void appliedSearchQueryChanged();
    void searchFieldRevisionChanged();
    void browseKindChanged();
    void viewStyleChanged();
    void filtersChanged();
    // Any of the four sort values.
    void sortChanged();

private:
    const CatalogBrowserScope m_scope;
    PreferenceStore& m_defaults;
    std::string m_appliedSearchQuery;
    std::int64_t m_searchFieldRevision = 0;
    CatalogBrowseKind m_browseKind = CatalogBrowseKind::sets;
    CollectionViewStyle m_viewStyle = CollectionViewStyle::grid;
    CatalogBrowserFilters m_filters;
    CatalogSeriesSort m_seriesSort = CatalogSeriesSort::yearPublished;
    bool m_seriesAscending = false;
    CatalogSetSort m_setSort = CatalogSetSort::yearPublished;
    bool m_setAscending = false;
};

} // namespace tessavane

/*
 * Holds the state of the browse controls and turns it into a request for the browser engine. The
 * constructor loads the stored preferences, the setters change single values and signal the
 * change, and the choose and clear methods are built on those setters. Setters do not store
 * anything: a choice outlasts this object only once persistPreferences() is called. The search
 * text and filters are not stored at all.
 */
#include "features/catalog_browser/catalog_browser_controls.h"

#include "foundation/preferences/preference_store.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_browser_preferences.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {
namespace {

// These names are used for writing only. The constructor reads through CatalogBrowserPreferences,
// so both sides must agree on them.
constexpr std::string_view viewStyleKey = "sets.viewStyle";
constexpr std::string_view browseKindKey = "sets.browseKind";

} // namespace

CatalogBrowserControls::CatalogBrowserControls(CatalogBrowserScope scope,
                                               std::optional<CatalogBrowseKind> initialBrowseKind,
                                               PreferenceStore& defaults, QObject* parent)
    : QObject(parent)
    , m_scope(std::move(scope))
    , m_defaults(defaults)
{
    m_viewStyle = CatalogBrowserPreferences::viewStyle(m_defaults);
    const auto sorts = CatalogBrowserPreferences::sortState(m_defaults);
    m_seriesSort = sorts.seriesSort;
    m_seriesAscending = sorts.seriesAscending;
    m_setSort = sorts.setSort;
    m_setAscending = sorts.setAscending;
    // The scope is checked first, so outside the catalog even a given initialBrowseKind is
    // ignored.
    if (!m_scope.isCatalog()) {
        m_browseKind = CatalogBrowseKind::sets;
    } else if (initialBrowseKind) {
        m_browseKind = *initialBrowseKind;
    } else {
        m_browseKind = CatalogBrowserPreferences::browseKind(m_defaults);
    }
}

void CatalogBrowserControls::setAppliedSearchQuery(std::string query)
{
    assignProperty(this, m_appliedSearchQuery, std::move(query), &CatalogBrowserControls::appliedSearchQueryChanged);
}

void CatalogBrowserControls::setBrowseKind(CatalogBrowseKind kind)
{
    assignProperty(this, m_browseKind, kind, &CatalogBrowserControls::browseKindChanged);
}

void CatalogBrowserControls::setViewStyle(CollectionViewStyle style)
{
    assignProperty(this, m_viewStyle, style, &CatalogBrowserControls::viewStyleChanged);
}

void CatalogBrowserControls::setFilters(CatalogBrowserFilters filters)
{
    assignProperty(this, m_filters, std::move(filters), &CatalogBrowserControls::filtersChanged);
}

void CatalogBrowserControls::setSeriesSort(CatalogSeriesSort sort)
{
    assignProperty(this, m_seriesSort, sort, &CatalogBrowserControls::sortChanged);
}

void CatalogBrowserControls::setSeriesAscending(bool ascending)
{
    assignProperty(this, m_seriesAscending, ascending, &CatalogBrowserControls::sortChanged);
}

void CatalogBrowserControls::setSetSort(CatalogSetSort sort)
{
    assignProperty(this, m_setSort, sort, &CatalogBrowserControls::sortChanged);
}

void CatalogBrowserControls::setSetAscending(bool ascending)
{
    assignProperty(this, m_setAscending, ascending, &CatalogBrowserControls::sortChanged);
}

std::string CatalogBrowserControls::trimmedSearchText() const
{
    return Text::trimmed(m_appliedSearchQuery);
}

// Both sort pairs go in whichever one is active, and the browse kind and view style are not part
// of the request.
CatalogBrowserRequest CatalogBrowserControls::request() const
{
    CatalogBrowserRequest request;
    request.text = m_appliedSearchQuery;
    request.scopeSeriesID = m_scope.seriesID();
    request.filters = m_filters;
    request.seriesSort = m_seriesSort;
    request.seriesAscending = m_seriesAscending;
    request.setSort = m_setSort;
    request.setAscending = m_setAscending;
    return request;
}

// A search of blanks only does not count, as the text is trimmed first. Nor does the scope: a
// series page without search or filters has no active constraints.
bool CatalogBrowserControls::hasActiveConstraints() const
{
    return !trimmedSearchText().empty() || !m_filters.seriesName.empty() || m_filters.year.has_value();
}

// Once there is search text, the set sort applies even while the browse kind is series.
bool CatalogBrowserControls::usesSeriesSort() const
{
    return m_browseKind == CatalogBrowseKind::series && m_scope.isCatalog() && trimmedSearchText().empty();
}

std::string CatalogBrowserControls::activeSortControlTitle() const
{
    // The values are matched by position; swapping the two directions would still compile.
    const CatalogBrowserSortState state{m_seriesSort, m_seriesAscending, m_setSort, m_setAscending};
    return state.controlTitle(usesSeriesSort());
}

// From year published, newest first, choosing year published again turns it ascending; choosing
// another key also gives ascending. Key and direction are set in turn, so one choice can raise
// sortChanged twice, the first time with the old direction still in place.
void CatalogBrowserControls::chooseSeriesSort(CatalogSeriesSort sort)
{
    if (sort == m_seriesSort) {
        setSeriesAscending(!m_seriesAscending);
    } else {
        setSeriesSort(sort);
        setSeriesAscending(sort != CatalogSeriesSort::yearPublished);
    }
}

void CatalogBrowserControls::chooseSetSort(CatalogSetSort sort)
{
    if (sort == m_setSort) {
        setSetAscending(!m_setAscending);
    } else {
        setSetSort(sort);
        setSetAscending(sort != CatalogSetSort::yearPublished);
    }
}

void CatalogBrowserControls::clearSearchAndFilters()
{
    // The text is emptied before the revision is raised, so a listener that rereads it gets the
    // empty query.
    setAppliedSearchQuery({});
    // The revision changes even when the applied query was already empty. In that case
    // appliedSearchQueryChanged stays silent, and this signal is what makes the field drop text
    // that was typed but not applied.
    ++m_searchFieldRevision;
    emit searchFieldRevisionChanged();
    setFilters({});
}

void CatalogBrowserControls::persistPreferences()
{
    m_defaults.setText(viewStyleKey, std::string(toString(m_viewStyle)));
    // Outside the catalog the kind is forced to sets; storing it would overwrite the user's choice
    // for the catalog page.
    if (m_scope.isCatalog()) {
        m_defaults.setText(browseKindKey, std::string(toString(m_browseKind)));
    }
    CatalogBrowserPreferences::saveSeriesSort(m_seriesSort, m_seriesAscending, m_defaults);
    CatalogBrowserPreferences::saveSetSort(m_setSort, m_setAscending, m_defaults);
}

} // namespace tessavane

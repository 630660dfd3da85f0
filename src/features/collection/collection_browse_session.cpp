/*
 * Holds search text, query and drill-down counter, and signals their changes. The first drill-down
 * saves the user's own state, later ones replace only what is shown, and leaving restores the
 * saved state.
 */
#include "features/collection/collection_browse_session.h"

namespace tessavane {

CollectionBrowseSession::CollectionBrowseSession(QObject* parent)
    : QObject(parent)
{
}

void CollectionBrowseSession::setSearchText(const QString& text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    emit searchTextChanged();
}

void CollectionBrowseSession::setQuery(const CollectionQuery& query)
{
    if (query == m_query) {
        return;
    }
    m_query = query;
    emit queryChanged();
}

void CollectionBrowseSession::setAnalyticsDrillGeneration(int generation)
{
    if (generation == m_analyticsDrillGeneration) {
        return;
    }
    m_analyticsDrillGeneration = generation;
    emit analyticsDrillGenerationChanged();
}

void CollectionBrowseSession::applyAnalyticsDrillDown(const CollectionQuery& drillDown)
{
    // Only the first drill-down saves: a second one must not mistake the first one's subset for the user's own.
    if (!m_queryBeforeAnalytics) {
        // The saved copy loses its analytics marks, so restoring it cannot bring back an earlier
        // analytics context.
        auto own = m_query;
        own.analyticsOrigin.reset();
        own.chipLabels.clear();
        m_queryBeforeAnalytics = std::move(own);
        m_searchBeforeAnalytics = m_searchText;
    }
    auto shown = drillDown;
    shown.sort = m_query.sort;
    shown.ascending = m_query.ascending;
    shown.text.clear();
    setQuery(shown);
    setSearchText(QString());
    // Repeating the same drill-down may change neither query nor text, but the counter still
    // signals it.
    setAnalyticsDrillGeneration(m_analyticsDrillGeneration + 1);
}

void CollectionBrowseSession::clearAnalyticsContext()
{
    if (m_queryBeforeAnalytics) {
        restoreBrowsePreferences();
        return;
    }
    // Edits the query in place, bypassing setQuery(), so the signal is emitted by hand.
    m_query.clearFilters();
    emit queryChanged();
    setSearchText(QString());
    m_query.text.clear();
    emit queryChanged();
}

void CollectionBrowseSession::restoreBrowsePreferences()
{
    if (m_queryBeforeAnalytics) {
        const auto saved = *m_queryBeforeAnalytics;
        setQuery(saved);
        // The saved query's text wins over the saved search: "char" and "cha" restore "char".
        setSearchText(saved.text.empty() ? m_searchBeforeAnalytics : QString::fromStdString(saved.text));
    }
    // Cleared last, so listeners to the signals above still see the drill-down as active.
    m_queryBeforeAnalytics.reset();
    m_searchBeforeAnalytics.clear();
}

} // namespace tessavane

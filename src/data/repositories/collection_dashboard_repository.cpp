/*
 * Answers each dashboard read by passing it to one of six shared sources and returning the result
 * unchanged. Nothing is cached or locked here, and m_sources stays as constructed, so concurrent
 * calls share only the sources themselves. Each call stands alone: a write landing between two
 * calls can make their figures disagree.
 */
#include "data/repositories/collection_dashboard_repository.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "data/repositories/collection_audit_repository.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/pricing_repository.h"

#include <utility>

namespace tessavane {

// The pointers are checked neither here nor in the methods, so a source must be set before a
// method that uses it is called.
FacadeCollectionDashboardRepository::FacadeCollectionDashboardRepository(Sources sources)
    : m_sources(std::move(sources))
{
}

CollectionSnapshot FacadeCollectionDashboardRepository::snapshot()
{
    return m_sources.collection->snapshot();
}

std::vector<CollectionItemRecord> FacadeCollectionDashboardRepository::recentlyAdded(std::int64_t limit)
{
    return m_sources.collection->recentlyAdded(limit);
}

std::int64_t FacadeCollectionDashboardRepository::unresolvedIssueCount()
{
    return m_sources.audits->unresolvedIssueCount();
}

DatabaseInformation FacadeCollectionDashboardRepository::databaseInformation()
{
    return m_sources.settings->databaseInformation();
}

std::vector<SetGoal> FacadeCollectionDashboardRepository::setGoals()
{
    return m_sources.analytics->setGoals();
}

std::optional<ExpansionSet> FacadeCollectionDashboardRepository::set(const SetID& id)
{
    return m_sources.cards->set(id);
}

std::optional<SetCompletionSummary> FacadeCollectionDashboardRepository::setCompletion(const SetID& setID)
{
    return m_sources.analytics->setCompletion(setID);
}

HomeActivityTotals FacadeCollectionDashboardRepository::homeActivityTotals()
{
    return m_sources.analytics->homeActivityTotals();
}

CollectionPricingLedger FacadeCollectionDashboardRepository::collectionPricingLedger()
{
    return m_sources.pricing->collectionPricingLedger();
}

CollectionPricingSummary FacadeCollectionDashboardRepository::collectionPricingSummary()
{
    // Replaces the base class default, which would fetch the whole ledger and keep only its
    // summary.
    return m_sources.pricing->collectionPricingSummary();
}

} // namespace tessavane

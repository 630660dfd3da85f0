#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/database_information.h"
#include "models/catalog/expansion_set.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_totals.h"
#include "models/collection/home_activity_totals.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/set_goal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class CardRepository;
class CollectionAnalyticsRepository;
class CollectionAuditRepository;
class CollectionRepository;
class PricingRepository;
class SettingsRepository;

// What the home dashboard reads of the repository facade. Blocking calls that throw database errors; callers run
// them on worker threads, several at once.
class CollectionDashboardRepository {
public:
    virtual ~CollectionDashboardRepository() = default;

    virtual CollectionSnapshot snapshot() = 0;
    virtual std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) = 0;
    virtual std::int64_t unresolvedIssueCount() = 0;
    virtual DatabaseInformation databaseInformation() = 0;
    virtual std::vector<SetGoal> setGoals() = 0;
    virtual std::optional<ExpansionSet> set(const SetID& id) = 0;
    virtual std::optional<SetCompletionSummary> setCompletion(const SetID& setID) = 0;
    virtual HomeActivityTotals homeActivityTotals() = 0;
    virtual CollectionPricingLedger collectionPricingLedger() = 0;
    // The value card's figures: the ledger's summary.
    virtual CollectionPricingSummary collectionPricingSummary() { return collectionPricingLedger().summary; }
};

// The dashboard's reads forwarded to the repository interfaces that serve them (the facade's, and the audit store's
// for the issue count). Holds its sources for as long as it lives.
class FacadeCollectionDashboardRepository final : public CollectionDashboardRepository {
public:
    struct Sources {
        std::shared_ptr<CollectionRepository> collection;
        std::shared_ptr<CardRepository> cards;
        std::shared_ptr<SettingsRepository> settings;
        std::shared_ptr<CollectionAnalyticsRepository> analytics;
        std::shared_ptr<PricingRepository> pricing;
        std::shared_ptr<CollectionAuditRepository> audits;
    };

    explicit FacadeCollectionDashboardRepository(Sources sources);

    CollectionSnapshot snapshot() override;
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override;
    std::int64_t unresolvedIssueCount() override;
    DatabaseInformation databaseInformation() override;
    std::vector<SetGoal> setGoals() override;
    std::optional<ExpansionSet> set(const SetID& id) override;
    std::optional<SetCompletionSummary> setCompletion(const SetID& setID) override;
    HomeActivityTotals homeActivityTotals() override;
    CollectionPricingLedger collectionPricingLedger() override;
    CollectionPricingSummary collectionPricingSummary() override;

private:
    Sources m_sources;
};

} // namespace tessavane

#pragma once

#include <memory>

namespace tessavane {

class AnalyticsStore;
class CoreWiring;

// The collection's analytics: the dashboard queries and the valuation the collection page's price filters judge by.
class AnalyticsWiring {
public:
    explicit AnalyticsWiring(const CoreWiring& core);
    ~AnalyticsWiring();
    AnalyticsWiring(const AnalyticsWiring&) = delete;
    AnalyticsWiring& operator=(const AnalyticsWiring&) = delete;

    const std::shared_ptr<AnalyticsStore>& analytics() const { return m_analytics; }

private:
    std::shared_ptr<AnalyticsStore> m_analytics;
};

} // namespace tessavane

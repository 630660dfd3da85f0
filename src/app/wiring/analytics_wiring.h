#pragma once

#include <memory>

namespace tessavane {

class AnalyticsPayloadStore;
class CoreWiring;

// The collection's analytics: the dashboard queries and the valuation the collection page's price filters judge by.
class AnalyticsWiring {
public:
    explicit AnalyticsWiring(const CoreWiring& core);
    ~AnalyticsWiring();
    AnalyticsWiring(const AnalyticsWiring&) = delete;
    AnalyticsWiring& operator=(const AnalyticsWiring&) = delete;

    const std::shared_ptr<AnalyticsPayloadStore>& dashboard() const { return m_dashboard; }

private:
    std::shared_ptr<AnalyticsPayloadStore> m_dashboard;
};

} // namespace tessavane

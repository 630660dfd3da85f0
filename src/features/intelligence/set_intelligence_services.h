#pragma once

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "ui/concurrency/worker_call.h"

#include <memory>

namespace tessavane {

// What the missing cards and checklist screens of a set read.
struct SetIntelligenceServices {
    std::shared_ptr<CardRepository> cards;
    std::shared_ptr<CollectionAnalyticsRepository> analytics;
    std::shared_ptr<SettingsRepository> settings;
};

// Runs `read` over the services on a worker thread; the services stay alive until it returns.
template <typename Read> auto setIntelligenceCall(const SetIntelligenceServices& services, Read read)
{
    return onWorker([services, read = std::move(read)]() mutable { return read(services); });
}

} // namespace tessavane

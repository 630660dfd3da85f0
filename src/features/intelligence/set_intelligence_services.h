#pragma once

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>

namespace tessavane {

class NotificationCenter;

// What the missing cards and checklist screens of a set read.
struct SetIntelligenceServices {
    std::shared_ptr<CardRepository> cards;
    std::shared_ptr<CollectionAnalyticsRepository> analytics;
    std::shared_ptr<SettingsRepository> settings;
    // Where the missing cards screen hears of collection changes; none: it reloads only when shown.
    NotificationCenter* notifications = nullptr;
};

// Runs `read` over the services on a worker thread; the services stay alive until it returns.
template <typename Read> auto setIntelligenceCall(const SetIntelligenceServices& services, Read read)
{
    return onWorker([services, read = std::move(read)]() mutable { return read(services); });
}

// The stored page size, read on a worker; the default size when it cannot be read.
QCoro::Task<std::int64_t> readIntelligencePageSize(SetIntelligenceServices services);
// Stores the chosen page size on a worker; a failed write keeps the size on screen as chosen.
QCoro::Task<void> storeIntelligencePageSize(SetIntelligenceServices services, std::int64_t size);

} // namespace tessavane

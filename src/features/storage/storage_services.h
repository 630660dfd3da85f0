#pragma once

#include "models/collection/collection_location.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace tessavane {

class CollectionAuditRepository;
class CollectionRepository;
class NotificationCenter;
class LocationInventoryRepository;
class SettingsRepository;

// What the storage, location and inventory pages read and write, each through its interface. Blocking calls that
// throw database errors; the pages' models run them on worker threads. Every pointer must be set.
struct StorageServices {
    std::shared_ptr<CollectionRepository> collection;
    std::shared_ptr<CollectionAuditRepository> audits;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<LocationInventoryRepository> inventory;
    // Where the storage and location pages hear the menus' Refresh; none: they reload only when shown.
    NotificationCenter* notifications = nullptr;
};

// Runs `read` over the services on a worker thread; the services stay alive until it returns.
template <typename Read> auto storageCall(const StorageServices& services, Read read)
{
    return onWorker([services, read = std::move(read)]() mutable { return read(services); });
}

// Every location, read on a worker thread; none when the read fails.
QCoro::Task<std::vector<CollectionLocation>> readLocationsOrNone(StorageServices services);

} // namespace tessavane

#pragma once

#include <memory>

namespace tessavane {

class AuditStore;
class CoreWiring;
class LocationInventoryRepository;

// Storage locations and their audits: the audit store and the location reads of the stores.
class StorageWiring {
public:
    explicit StorageWiring(const CoreWiring& core);
    ~StorageWiring();
    StorageWiring(const StorageWiring&) = delete;
    StorageWiring& operator=(const StorageWiring&) = delete;

    const std::shared_ptr<AuditStore>& audits() const { return m_audits; }
    const std::shared_ptr<LocationInventoryRepository>& locationInventory() const { return m_locationInventory; }

private:
    std::shared_ptr<AuditStore> m_audits;
    std::shared_ptr<LocationInventoryRepository> m_locationInventory;
};

} // namespace tessavane

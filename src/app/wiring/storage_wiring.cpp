/*
 * Creates the audit store and the location inventory repository, both over the core's database,
 * and holds them for the container.
 */
#include "app/wiring/storage_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/repositories/location_inventory_repository.h"
#include "data/stores/audit/audit_store.h"

namespace tessavane {

StorageWiring::StorageWiring(const CoreWiring& core)
    : m_audits(std::make_shared<AuditStore>(*core.database()))
    , m_locationInventory(std::make_shared<StoreLocationInventoryRepository>(core.database()))
{
}

StorageWiring::~StorageWiring() = default;

} // namespace tessavane

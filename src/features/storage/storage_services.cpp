/*
 * Reads the locations through storageCall and gives an empty list if that throws.
 */
#include "features/storage/storage_services.h"

#include "data/repositories/collection_repository.h"

namespace tessavane {

QCoro::Task<std::vector<CollectionLocation>> readLocationsOrNone(StorageServices services)
{
    try {
        auto reading = storageCall(services, [](const StorageServices& s) { return s.collection->locations(); });
        // Awaited inside the try, so that a failure surfacing at the await is caught.
        co_return co_await reading;
    } catch (...) {
        co_return {};
    }
}

} // namespace tessavane

#pragma once

#include <memory>

namespace tessavane {

class CatalogImageLoading;
class MemoryManagementService;
class SQLiteCardRepository;
class SQLiteDatabase;

// What the owned-copy views reach: the repository facade and the database under it for their reads, the memory
// service the owned copies lists register with, and the image loading of their pictures.
struct OwnedCopiesDependencies {
    std::shared_ptr<SQLiteCardRepository> store;
    std::shared_ptr<SQLiteDatabase> database;
    // None: the lists are not registered and keep their pages under pressure.
    std::shared_ptr<MemoryManagementService> memory;
    // None: the loading installed at each load.
    std::shared_ptr<const CatalogImageLoading> imageLoading;
};

} // namespace tessavane

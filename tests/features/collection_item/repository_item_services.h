/*
 * Bundles the parts of one card repository with the given scans, taxonomy and image store into the
 * services the models take.
 */
#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "features/collection_item/collection_item_model_services.h"

#include <memory>

namespace tessavane::testing {

// The add and edit models' services over the repository's parts and the given scans and taxonomy.
inline CollectionItemModelServices repositoryItemServices(const SQLiteCardRepository& repository, ScanRepository* scans,
                                                          TaxonomyRepository* taxonomy,
                                                          std::shared_ptr<const LocalImageStore> localImages,
                                                          std::shared_ptr<ScanQueueCommitHandling> scanQueue = nullptr)
{
    // The pointers taken with get, and the scans and taxonomy passed in, are borrowed. The
    // repository and both arguments must therefore outlive the services and any model using them.
    CollectionItemModelServices services;
    services.collection = repository.collection().get();
    services.scans = scans;
    services.settings = repository.settings().get();
    services.taxonomy = taxonomy;
    services.images = repository.images().get();
    services.cards = repository.catalog().get();
    // These two are shared pointers, so the services keep them alive themselves. The scan queue
    // stays null unless the caller gives one.
    services.localImages = std::move(localImages);
    services.scanQueue = std::move(scanQueue);
    return services;
}

} // namespace tessavane::testing

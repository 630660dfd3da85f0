#pragma once

#include "domain/models/collection/collection_activity_source.h"
#include "domain/models/collection/collection_item.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>

namespace tessavane {

// The analytics, home, wishlist and import/export side of the collection.
class CollectionAnalyticsRepository {
public:
    virtual ~CollectionAnalyticsRepository() = default;

    // Import writes: the change is signalled whatever the database answers (a capture already committed included).
    virtual void insertItem(const CollectionItem& item, CollectionActivitySource source) = 0;
    virtual void incrementQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source) = 0;
};

} // namespace tessavane

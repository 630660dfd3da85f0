#pragma once

#include "models/collection/collection_query.h"

namespace tessavane {

// The object of the "analytics.openCollection" notification, posted as a
// std::shared_ptr<const AnalyticsCollectionQueryBox>: the copies the analytics page asks the collection to show.
struct AnalyticsCollectionQueryBox {
    CollectionQuery query;
};

} // namespace tessavane

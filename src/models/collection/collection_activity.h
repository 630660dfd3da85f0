#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/collection_activity_source.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The stored event words of collection_activity.event_type.
enum class CollectionActivityType {
    cardAdded,
    quantityIncreased,
    cardRemoved,
    cardEdited,
    cardMoved,
    cardGraded,
    markedFavorite,
    markedForTrade,
    markedForSale,
    manualValueChanged,
    imported,
    restored,
};

std::string_view toString(CollectionActivityType type);
// Exact, case-sensitive text only; any other text gives none.
std::optional<CollectionActivityType> collectionActivityTypeFromString(std::string_view text);

// One row of the activity log as a writer hands it over; the id and the time are made when it is written.
struct CollectionActivityEntry {
    std::optional<CollectionItemID> itemID;
    std::optional<CardID> cardID;
    CollectionActivityType eventType = CollectionActivityType::cardEdited;
    std::optional<std::int64_t> quantityDelta;
    std::map<std::string, std::string> oldValues;
    std::map<std::string, std::string> newValues;
    CollectionActivitySource source = CollectionActivitySource::manual;
};

} // namespace tessavane

/*
 * Maps activity types to their stored words and back; the switch in toString is the only place the
 * words are spelled, and the reverse lookup searches through it.
 */
#include "models/collection/collection_activity.h"

#include <initializer_list>

namespace tessavane {

std::string_view toString(CollectionActivityType type)
{
    // Without a default label, compilers can warn when an enumerator has no case.
    switch (type) {
    case CollectionActivityType::cardAdded:
        return "cardAdded";
    case CollectionActivityType::quantityIncreased:
        return "quantityIncreased";
    case CollectionActivityType::cardRemoved:
        return "cardRemoved";
    case CollectionActivityType::cardEdited:
        return "cardEdited";
    case CollectionActivityType::cardMoved:
        return "cardMoved";
    case CollectionActivityType::cardGraded:
        return "cardGraded";
    case CollectionActivityType::markedFavorite:
        return "markedFavorite";
    case CollectionActivityType::markedForTrade:
        return "markedForTrade";
    case CollectionActivityType::markedForSale:
        return "markedForSale";
    case CollectionActivityType::manualValueChanged:
        return "manualValueChanged";
    case CollectionActivityType::imported:
        return "imported";
    case CollectionActivityType::restored:
        return "restored";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "cardEdited";
}

std::optional<CollectionActivityType> collectionActivityTypeFromString(std::string_view text)
{
    // This list is kept by hand. A type missing from it would still be written by toString but
    // read back as none, so a new enumerator goes both here and in the switch.
    for (const auto type : {CollectionActivityType::cardAdded, CollectionActivityType::quantityIncreased,
                            CollectionActivityType::cardRemoved, CollectionActivityType::cardEdited,
                            CollectionActivityType::cardMoved, CollectionActivityType::cardGraded,
                            CollectionActivityType::markedFavorite, CollectionActivityType::markedForTrade,
                            CollectionActivityType::markedForSale, CollectionActivityType::manualValueChanged,
                            CollectionActivityType::imported, CollectionActivityType::restored}) {
        if (toString(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace tessavane

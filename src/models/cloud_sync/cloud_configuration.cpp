/*
 * Gives each kind of synced entity the record type name it has in the cloud.
 */
#include "models/cloud_sync/cloud_configuration.h"

namespace tessavane::CloudConfiguration {

// The names are spelled out because they cannot all be derived from the enum: location becomes
// "TessavaneCollectionLocation". The switch has no default, which lets compilers warn when a kind
// has no case.
std::string_view recordType(SyncEntityType type)
{
    switch (type) {
    case SyncEntityType::collectionItem:
        return "TessavaneCollectionItem";
    case SyncEntityType::location:
        return "TessavaneCollectionLocation";
    case SyncEntityType::cardFlag:
        return "TessavaneCardFlag";
    case SyncEntityType::wishlistItem:
        return "TessavaneWishlistItem";
    case SyncEntityType::setGoal:
        return "TessavaneSetGoal";
    case SyncEntityType::masterProfile:
        return "TessavaneMasterProfile";
    case SyncEntityType::masterRule:
        return "TessavaneMasterRule";
    case SyncEntityType::activity:
        return "TessavaneActivity";
    case SyncEntityType::personalImage:
        return "TessavanePersonalImage";
    case SyncEntityType::unidentifiedScan:
        return "TessavaneUnidentifiedScan";
    case SyncEntityType::quantityEvent:
        return "TessavaneQuantityEvent";
    case SyncEntityType::userCreatedCard:
        return "TessavaneUserCreatedCard";
    case SyncEntityType::battleDeck:
        return "TessavaneBattleDeck";
    case SyncEntityType::marketObservation:
        return "TessavaneMarketObservation";
    case SyncEntityType::cardVariant:
        return "TessavaneCardVariant";
    }
    // Reached only by a value without a case. It would share the type of collection items, so a
    // new kind needs its own case above.
    return "TessavaneCollectionItem";
}

} // namespace tessavane::CloudConfiguration

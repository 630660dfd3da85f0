/*
 * Supplies the texts for sync entity types and operations and decides which entity types count as
 * cloud records. Entity types go through a table that works in both directions, while operations
 * are written by a switch.
 */
#include "domain/models/sync/personal_sync_record.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

constexpr auto entityTypeNames =
    enumNames<SyncEntityType>({}, {
                                      {SyncEntityType::collectionItem, "collectionItem"},
                                      {SyncEntityType::location, "location"},
                                      {SyncEntityType::cardFlag, "cardFlag"},
                                      {SyncEntityType::wishlistItem, "wishlistItem"},
                                      {SyncEntityType::setGoal, "setGoal"},
                                      {SyncEntityType::masterProfile, "masterProfile"},
                                      {SyncEntityType::masterRule, "masterRule"},
                                      {SyncEntityType::activity, "activity"},
                                      {SyncEntityType::personalImage, "personalImage"},
                                      {SyncEntityType::unidentifiedScan, "unidentifiedScan"},
                                      {SyncEntityType::quantityEvent, "quantityEvent"},
                                      {SyncEntityType::userCreatedCard, "userCreatedCard"},
                                      {SyncEntityType::battleDeck, "battleDeck"},
                                      {SyncEntityType::marketObservation, "marketObservation"},
                                      {SyncEntityType::cardVariant, "cardVariant"},
                                  });

} // namespace

std::string_view toString(SyncEntityType type)
{
    // A type without a row would be written as "collectionItem" and read back as that type, so
    // each new enumerator needs a row above.
    return entityTypeNames.toString(type, "collectionItem");
}

std::optional<SyncEntityType> syncEntityTypeFromString(std::string_view text)
{
    return entityTypeNames.fromString(text);
}

// Works by exclusion: a newly added entity type counts as a cloud record unless it is named here.
// Quantity events are also carried inside a PersonalSyncRecord, as its quantityEvents list.
bool isCloudRecordType(SyncEntityType type)
{
    return type != SyncEntityType::quantityEvent && type != SyncEntityType::userCreatedCard;
}

std::string_view toString(SyncOperation operation)
{
    switch (operation) {
    case SyncOperation::create:
        return "create";
    case SyncOperation::update:
        return "update";
    case SyncOperation::remove:
        // The text differs from the enumerator because delete is a reserved word in C++.
        return "delete";
    }
    // Covers a value outside the enumerators, for instance one cast from an integer; without it
    // the function would end without returning a value, which is undefined behaviour.
    return "update";
}

} // namespace tessavane

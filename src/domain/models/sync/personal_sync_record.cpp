#include "domain/models/sync/personal_sync_record.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

constexpr std::array<std::pair<SyncEntityType, std::string_view>, 15> entityTypeNames{{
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
}};

} // namespace

std::string_view toString(SyncEntityType type)
{
    for (const auto& [candidate, name] : entityTypeNames) {
        if (candidate == type) {
            return name;
        }
    }
    return "collectionItem";
}

std::optional<SyncEntityType> syncEntityTypeFromString(std::string_view text)
{
    for (const auto& [type, name] : entityTypeNames) {
        if (name == text) {
            return type;
        }
    }
    return std::nullopt;
}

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
        return "delete";
    }
    return "update";
}

} // namespace tessavane

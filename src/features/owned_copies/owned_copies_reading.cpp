#include "features/owned_copies/owned_copies_reading.h"

#include "data/stores/collection/collection_store.h"

namespace tessavane {

StoreOwnedCopiesReading::StoreOwnedCopiesReading(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

std::int64_t StoreOwnedCopiesReading::ownedCopyCount(const CardID& cardID,
                                                     const std::optional<CardVariantID>& variantID)
{
    return CollectionStore(*m_database).ownedCopyCount(cardID, variantID);
}

std::vector<CollectionItemRecord> StoreOwnedCopiesReading::ownedCopies(const CardID& cardID,
                                                                       const std::optional<CardVariantID>& variantID,
                                                                       std::int64_t offset, std::int64_t limit)
{
    return CollectionStore(*m_database).ownedCopies(cardID, variantID, offset, limit);
}

} // namespace tessavane

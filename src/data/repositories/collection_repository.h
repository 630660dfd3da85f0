#pragma once

#include "data/stores/collection/removed_collection_item.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_query.h"
#include "models/collection/collection_totals.h"
#include "models/collection/duplicate_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Owned copies as the collection screens see them. Writes to owned copies post collectionDidChange.
class CollectionRepository {
public:
    virtual ~CollectionRepository() = default;

    virtual CollectionSnapshot snapshot() = 0;
    virtual std::optional<CollectionItemRecord> item(const CollectionItemID& id) = 0;
    virtual std::vector<CollectionItemRecord> browse(const CollectionQuery& query) = 0;
    virtual std::int64_t browseCount(const CollectionQuery& query) = 0;
    virtual std::vector<CollectionTypeCount> typeCounts() = 0;
    virtual std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) = 0;
    // Items with copies above the number kept (`threshold`, at least 1), and their total.
    virtual DuplicateSummary duplicateSummary(std::int64_t threshold) = 0;
    virtual std::vector<DuplicateRecord> duplicateRecords(std::int64_t threshold) = 0;
    virtual std::int64_t ownedQuantity(const CardID& cardID) = 0;
    virtual std::optional<CollectionItem> compatibleItem(const CollectionItem& item) = 0;
    virtual std::optional<CollectionItemID> collectionItemID(const UUID& captureID) = 0;
    // False when the item's capture was already committed: nothing was written.
    virtual bool insert(const CollectionItem& item) = 0;
    virtual bool incrementQuantity(const CollectionItemID& id, std::int64_t by) = 0;
    virtual bool incrementQuantity(const CollectionItemID& id, std::int64_t by, const UUID& sourceCaptureID) = 0;
    virtual void update(const CollectionItem& item) = 0;
    // `delete` itself is a C++ keyword. Returns the photo file the copy leaves for its caller to delete
    // (CollectionStore::deleteCollectionItem).
    virtual std::optional<std::string> deleteItem(const CollectionItemID& id) = 0;
    virtual void deleteItems(const std::vector<CollectionItemID>& ids) = 0;
    // Deletes the copies as deleteItems does and returns what each took away, for restoreRemovedItem.
    virtual std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) = 0;
    // Puts a removed copy back as it was (its photo file aside); throws when that cannot be done.
    virtual void restoreRemovedItem(const RemovedCollectionItem& removed) = 0;
    // The copy's id, even when reading the copy back for its artwork fails.
    virtual CollectionItemID duplicate(const CollectionItemID& id) = 0;
    virtual void move(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                      std::optional<std::int64_t> page, std::optional<std::int64_t> slot) = 0;
    virtual void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
                      std::optional<std::int64_t> page, std::optional<std::int64_t> slot) = 0;
    virtual void setCardFavorite(const CardID& cardID, bool isFavorite) = 0;
    virtual void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) = 0;
    virtual void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) = 0;
    virtual void setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                             const std::optional<std::string>& notes) = 0;
    virtual void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                            const std::optional<std::string>& notes) = 0;
    // All items or none.
    virtual void setForSale(const std::vector<CollectionItemID>& ids, bool isForSale,
                            const std::optional<Decimal>& askingPrice, const std::optional<std::string>& notes) = 0;
    virtual std::vector<CollectionLocation> locations() = 0;
    virtual std::optional<CollectionLocation> location(const LocationID& id) = 0;
    // Location inserts and updates change no owned copy, so they signal nothing.
    virtual void insertLocation(const CollectionLocation& location) = 0;
    virtual void updateLocation(const CollectionLocation& location) = 0;
    virtual void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo) = 0;
    virtual std::vector<CollectionItemRecord> items(const LocationID& locationID) = 0;
    virtual std::vector<CollectionLanguage> languages() = 0;
};

} // namespace tessavane

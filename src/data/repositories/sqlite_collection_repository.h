/*
 * Declares the collection repository, which joins per-call stores, a browse reader and the shared
 * write follow-up behind one interface. Reads return data and leave no trace here, while writes to
 * copies end in a posted change. Many writes come as a pair, one for a single copy and one for a
 * list, and the list form posts once for the whole list. The order of the private members matters,
 * since one is built from another.
 */
#pragma once

#include "data/repositories/collection_browse_reader.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/collection_write_follow_up.h"
#include "foundation/logging/app_logger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Needed only by name in this header, since the class holds the database through a shared_ptr.
class SQLiteDatabase;

// Owned copies and their locations as the collection screens read and change them. Writes to owned copies post
// collectionDidChange afterwards and fetch the artwork of cards that just became owned; database errors pass
// through unchanged.
class SQLiteCollectionRepository final : public CollectionRepository {
public:
    SQLiteCollectionRepository(std::shared_ptr<SQLiteDatabase> database,
                               std::shared_ptr<CollectionWriteFollowUp> followUp);

    // Until one is attached, price-filtered browses find no priced copy.
    void attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator);

    CollectionSnapshot snapshot() override;
    std::optional<CollectionItemRecord> item(const CollectionItemID& id) override;
    std::vector<CollectionItemRecord> browse(const CollectionQuery& query) override;
    std::int64_t browseCount(const CollectionQuery& query) override;
    std::vector<CollectionTypeCount> typeCounts() override;
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override;
    DuplicateSummary duplicateSummary(std::int64_t threshold) override;
    std::vector<DuplicateRecord> duplicateRecords(std::int64_t threshold) override;
    std::int64_t ownedQuantity(const CardID& cardID) override;
    std::optional<CollectionItem> compatibleItem(const CollectionItem& item) override;
    std::optional<CollectionItemID> collectionItemID(const UUID& captureID) override;
    // Returns false when the store added no row; in that case no artwork is scheduled and no
    // change is posted.
    bool insert(const CollectionItem& item) override;
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by) override;
    // The capture ties the increment to its origin, so the store can refuse it; false then means
    // the quantity was not raised by this call.
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by, const UUID& sourceCaptureID) override;
    void update(const CollectionItem& item) override;
    std::optional<std::string> deleteItem(const CollectionItemID& id) override;
    void deleteItems(const std::vector<CollectionItemID>& ids) override;
    // Returns the removed copies in the form restoreRemovedItem() accepts, unlike deleteItems(),
    // which returns nothing to undo with.
    std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) override;
    void restoreRemovedItem(const RemovedCollectionItem& removed) override;
    // Returns the new copy's ID even if reading that copy back for its artwork fails, since the
    // duplicate already exists by then.
    CollectionItemID duplicate(const CollectionItemID& id) override;
    void move(const CollectionItemID& id, const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
              std::optional<std::int64_t> slot) override;
    void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
              std::optional<std::int64_t> page, std::optional<std::int64_t> slot) override;
    void setCardFavorite(const CardID& cardID, bool isFavorite) override;
    void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) override;
    void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) override;
    void setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                     const std::optional<std::string>& notes) override;
    void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override;
    // Applies the same flag, price and notes to each listed copy inside one transaction.
    void setForSale(const std::vector<CollectionItemID>& ids, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override;
    std::vector<CollectionLocation> locations() override;
    std::optional<CollectionLocation> location(const LocationID& id) override;
    void insertLocation(const CollectionLocation& location) override;
    void updateLocation(const CollectionLocation& location) override;
    void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo) override;
    std::vector<CollectionItemRecord> items(const LocationID& locationID) override;
    std::vector<CollectionLanguage> languages() override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    // Shared with the other repository that writes copies, so both announce changes and request
    // artwork through the same object.
    std::shared_ptr<CollectionWriteFollowUp> m_followUp;
    // Used for the one failure that is not passed on: reading back a fresh duplicate.
    AppLogger m_log{AppLogCategory::database};
    // Built from m_database by this initialiser, so it must stay declared below it. Members are
    // initialised in declaration order, and moved above m_database this one would read a pointer
    // that does not exist yet.
    CollectionBrowseReader m_browse{m_database};
};

} // namespace tessavane

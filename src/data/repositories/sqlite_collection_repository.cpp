/*
 * Reads and changes owned copies and their locations, building a store over the shared database
 * for each call; browsing goes through the long-lived m_browse instead, because that is where the
 * price valuator is attached. A change to copies keeps one order: the store writes, then artwork
 * is scheduled if a card may have become owned, and the change is posted last, so listeners that
 * reload find the new data. If the store throws, neither follow-up runs. Adding or editing a
 * location posts nothing, while deleting one does.
 */
#include "data/repositories/sqlite_collection_repository.h"

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/locations/location_store.h"

namespace tessavane {

// Neither pointer may be null, as both are dereferenced without a check.
SQLiteCollectionRepository::SQLiteCollectionRepository(std::shared_ptr<SQLiteDatabase> database,
                                                       std::shared_ptr<CollectionWriteFollowUp> followUp)
    : m_database(std::move(database))
    , m_followUp(std::move(followUp))
{
}

void SQLiteCollectionRepository::attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator)
{
    m_browse.attachUsablePriceValuator(std::move(valuator));
}

CollectionSnapshot SQLiteCollectionRepository::snapshot()
{
    return CollectionStore(*m_database).collectionSnapshot();
}

std::optional<CollectionItemRecord> SQLiteCollectionRepository::item(const CollectionItemID& id)
{
    return CollectionStore(*m_database).collectionItemRecord(id);
}

std::vector<CollectionItemRecord> SQLiteCollectionRepository::browse(const CollectionQuery& query)
{
    return m_browse.browse(query);
}

std::int64_t SQLiteCollectionRepository::browseCount(const CollectionQuery& query)
{
    // Counting uses the same reader as browse(), so a price filter is judged with the same
    // valuator in the list and in its count.
    return m_browse.browseCount(query);
}

std::vector<CollectionTypeCount> SQLiteCollectionRepository::typeCounts()
{
    return CollectionStore(*m_database).collectionTypeCounts();
}

std::vector<CollectionItemRecord> SQLiteCollectionRepository::recentlyAdded(std::int64_t limit)
{
    return CollectionStore(*m_database).recentlyAddedCollection(limit);
}

DuplicateSummary SQLiteCollectionRepository::duplicateSummary(std::int64_t threshold)
{
    return CollectionStore(*m_database).duplicateSummary(threshold);
}

std::vector<DuplicateRecord> SQLiteCollectionRepository::duplicateRecords(std::int64_t threshold)
{
    return CollectionStore(*m_database).duplicateRecords(threshold);
}

std::int64_t SQLiteCollectionRepository::ownedQuantity(const CardID& cardID)
{
    return CollectionStore(*m_database).ownedQuantity(cardID);
}

std::optional<CollectionItem> SQLiteCollectionRepository::compatibleItem(const CollectionItem& item)
{
    return CollectionStore(*m_database).compatibleCollectionItem(item);
}

std::optional<CollectionItemID> SQLiteCollectionRepository::collectionItemID(const UUID& captureID)
{
    return CollectionStore(*m_database).collectionItemID(captureID);
}

bool SQLiteCollectionRepository::insert(const CollectionItem& item)
{
    // Writes made through this class are logged as manual activity; the analytics repository takes
    // the source from its caller instead.
    const bool inserted = CollectionStore(*m_database).insertCollectionItem(item, CollectionActivitySource::manual, {});
    // A false result means no row was added, so there is nothing to fetch or announce. The
    // import's insertItem() differs: it posts whatever the store answers.
    if (inserted) {
        m_followUp->scheduleCatalogArtwork(item.cardID);
        m_followUp->postCollectionDidChange();
    }
    return inserted;
}

bool SQLiteCollectionRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by)
{
    if (!CollectionStore(*m_database)
             .incrementCollectionQuantity(id, by, CollectionActivitySource::manual, true, std::nullopt)) {
        return false;
    }
    // Only the copy's ID is known here, not its card, so the follow-up is given the ID and the
    // amount. It must run after the write has succeeded, as the early return above ensures.
    m_followUp->scheduleOwnedCatalogArtwork(id, by);
    m_followUp->postCollectionDidChange();
    return true;
}

bool SQLiteCollectionRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by,
                                                   const UUID& sourceCaptureID)
{
    // Passing the capture lets the store decline the increment, which the overload without a
    // capture does not expect. On false the caller learns that nothing was added, and neither
    // artwork nor notification follows.
    if (!CollectionStore(*m_database)
             .incrementCollectionQuantity(id, by, CollectionActivitySource::manual, true, sourceCaptureID)) {
        return false;
    }
    m_followUp->scheduleOwnedCatalogArtwork(id, by);
    m_followUp->postCollectionDidChange();
    return true;
}

void SQLiteCollectionRepository::setCardFavorite(const CardID& cardID, bool isFavorite)
{
    CollectionStore(*m_database).setCardFavoriteFlag(cardID, isFavorite, true);
    // The post does not depend on whether the flag changed: marking a card that is already a
    // favorite still makes listeners reload.
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite)
{
    CollectionStore(*m_database).setCardFavoriteFlags(cardIDs, isFavorite);
    // One post covers the whole list, so marking 40 cards causes one notification; calling the
    // single-card overload in a loop would cause 40.
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::update(const CollectionItem& item)
{
    CollectionStore(*m_database).updateCollectionItem(item, {});
    m_followUp->postCollectionDidChange();
}

std::optional<std::string> SQLiteCollectionRepository::deleteItem(const CollectionItemID& id)
{
    // The store's answer is held until the notification has gone out and is then returned unread.
    // The post happens whether or not it contains a string.
    auto left = CollectionStore(*m_database).deleteCollectionItem(id, true, CollectionActivitySource::manual);
    m_followUp->postCollectionDidChange();
    return left;
}

void SQLiteCollectionRepository::deleteItems(const std::vector<CollectionItemID>& ids)
{
    CollectionStore(*m_database).deleteCollectionItems(ids);
    m_followUp->postCollectionDidChange();
}

std::vector<RemovedCollectionItem> SQLiteCollectionRepository::removeItems(const std::vector<CollectionItemID>& ids)
{
    // These records are what restoreRemovedItem() needs to put the copies back. The repository
    // keeps none of them, so a caller that offers undo must hold on to the returned list.
    auto removed = CollectionStore(*m_database).removeCollectionItems(ids);
    m_followUp->postCollectionDidChange();
    return removed;
}

void SQLiteCollectionRepository::restoreRemovedItem(const RemovedCollectionItem& removed)
{
    // Restores and posts for one record at a time: undoing the removal of five copies through this
    // method sends five notifications.
    CollectionStore(*m_database).restoreRemovedCollectionItem(removed);
    m_followUp->postCollectionDidChange();
}

CollectionItemID SQLiteCollectionRepository::duplicate(const CollectionItemID& id)
{
    // Deliberately outside the try block: if the copy cannot be made, the exception reaches the
    // caller and nothing is posted.
    const auto copyID = CollectionStore(*m_database).duplicateCollectionItem(id);
    try {
        // The store returns only the new copy's ID, so the copy is read back to learn its card. If
        // it is not found, artwork is skipped without an error.
        if (const auto copy = CollectionStore(*m_database).collectionItem(copyID)) {
            m_followUp->scheduleCatalogArtwork(copy->cardID);
        }
    } catch (const std::exception& error) {
        // The copy exists: reporting the duplicate as failed would invite a second one.
        m_log.error("Reading back duplicated collection item " + copyID.rawValue() + " failed: " + error.what());
    }
    // Reached whether the copy was read back, was not found or the reading failed with a logged
    // error, because in each case a new copy has been written.
    m_followUp->postCollectionDidChange();
    return copyID;
}

void SQLiteCollectionRepository::move(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                                      std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    CollectionStore(*m_database).moveCollectionItem(id, locationID, page, slot, CollectionActivitySource::manual);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::move(const std::vector<CollectionItemID>& ids,
                                      const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
                                      std::optional<std::int64_t> slot)
{
    // All the listed copies receive the same location, page and slot in one store call, followed
    // by a single post.
    CollectionStore(*m_database).moveCollectionItems(ids, locationID, page, slot);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::setForTrade(const CollectionItemID& id, bool isForTrade,
                                             const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionTrade(id, isForTrade, notes);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                                             const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionTrade(ids, isForTrade, notes);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::setForSale(const CollectionItemID& id, bool isForSale,
                                            const std::optional<Decimal>& askingPrice,
                                            const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionSale(id, isForSale, askingPrice, notes);
    m_followUp->postCollectionDidChange();
}

void SQLiteCollectionRepository::setForSale(const std::vector<CollectionItemID>& ids, bool isForSale,
                                            const std::optional<Decimal>& askingPrice,
                                            const std::optional<std::string>& notes)
{
    // An empty list opens no transaction and writes nothing, yet the post below still goes out.
    if (!ids.empty()) {
        // The store call used here handles one copy, so the loop is wrapped in a transaction to
        // write the list as a unit. An exception from any copy leaves the loop and also skips the
        // post.
        m_database->transaction([&] {
            for (const auto& id : ids) {
                // The price is given to each copy and not divided: an asking price of 5.00 for
                // three IDs asks 5.00 for every one of them.
                CollectionStore(*m_database).setCollectionSale(id, isForSale, askingPrice, notes);
            }
        });
    }
    m_followUp->postCollectionDidChange();
}

std::vector<CollectionLocation> SQLiteCollectionRepository::locations()
{
    return LocationStore(*m_database).allLocations();
}

std::optional<CollectionLocation> SQLiteCollectionRepository::location(const LocationID& id)
{
    return LocationStore(*m_database).location(id);
}

void SQLiteCollectionRepository::insertLocation(const CollectionLocation& location)
{
    LocationStore(*m_database).insertLocation(location, true);
}

void SQLiteCollectionRepository::updateLocation(const CollectionLocation& location)
{
    LocationStore(*m_database).updateLocation(location, true);
}

void SQLiteCollectionRepository::deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo)
{
    LocationStore(*m_database).deleteLocation(id, movingCardsTo, true);
    // Deleting a location can move the copies kept there to `movingCardsTo`, so collection screens
    // have to reload; inserting or editing a location moves no copy and posts nothing.
    m_followUp->postCollectionDidChange();
}

std::vector<CollectionItemRecord> SQLiteCollectionRepository::items(const LocationID& locationID)
{
    return CollectionStore(*m_database).items(locationID);
}

std::vector<CollectionLanguage> SQLiteCollectionRepository::languages()
{
    return CollectionStore(*m_database).collectionLanguages();
}

} // namespace tessavane

/*
 * Gathers what the desktop collection screen needs behind one object, forwarding settings,
 * catalog, taxonomy and collection calls to their own repositories. Photo files are handled apart
 * from the database, through optional functions held in the same sources. Removing a copy and
 * undoing it therefore takes several calls: removeItems yields the records, photoFile and
 * removePhotoFile deal with the file, and restoreItem puts both back.
 */
#include "data/repositories/desktop_collection_repository.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/taxonomy_repository.h"

#include <utility>

namespace tessavane {

// The repository pointers are used unchecked and must be set before the calls that need them; the
// three photo functions may be left empty, which turns their step into a no-op.
FacadeDesktopCollectionRepository::FacadeDesktopCollectionRepository(Sources sources)
    : m_sources(std::move(sources))
{
}

AppSettings FacadeDesktopCollectionRepository::settings()
{
    return m_sources.settings->load();
}

std::vector<ExpansionSet> FacadeDesktopCollectionRepository::allSets()
{
    return m_sources.cards->allSets();
}

std::vector<Condition> FacadeDesktopCollectionRepository::conditions()
{
    return m_sources.taxonomy->conditions();
}

std::vector<CollectionLocation> FacadeDesktopCollectionRepository::locations()
{
    return m_sources.collection->locations();
}

std::int64_t FacadeDesktopCollectionRepository::browseCount(const CollectionQuery& query)
{
    return m_sources.collection->browseCount(query);
}

std::vector<CollectionItemRecord> FacadeDesktopCollectionRepository::browse(const CollectionQuery& query)
{
    return m_sources.collection->browse(query);
}

std::vector<CollectionTypeCount> FacadeDesktopCollectionRepository::typeCounts()
{
    return m_sources.collection->typeCounts();
}

std::optional<CatalogCardDetail> FacadeDesktopCollectionRepository::card(const CardID& id)
{
    return m_sources.cards->card(id);
}

void FacadeDesktopCollectionRepository::setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite)
{
    // The list goes down in one call instead of looping over the single-card overload, so how the
    // cards are written together is decided by the collection repository.
    m_sources.collection->setCardFavorite(cardIDs, isFavorite);
}

void FacadeDesktopCollectionRepository::setCardFavorite(const CardID& cardID, bool isFavorite)
{
    m_sources.collection->setCardFavorite(cardID, isFavorite);
}

void FacadeDesktopCollectionRepository::setForTrade(const CollectionItemID& id, bool isForTrade,
                                                    const std::optional<std::string>& notes)
{
    m_sources.collection->setForTrade(id, isForTrade, notes);
}

void FacadeDesktopCollectionRepository::setForSale(const CollectionItemID& id, bool isForSale,
                                                   const std::optional<Decimal>& askingPrice,
                                                   const std::optional<std::string>& notes)
{
    m_sources.collection->setForSale(id, isForSale, askingPrice, notes);
}

void FacadeDesktopCollectionRepository::move(const std::vector<CollectionItemID>& ids,
                                             const std::optional<LocationID>& locationID,
                                             std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    // One location, page and slot are passed for the whole list, not one set per copy.
    m_sources.collection->move(ids, locationID, page, slot);
}

void FacadeDesktopCollectionRepository::move(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                                             std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    m_sources.collection->move(id, locationID, page, slot);
}

std::vector<RemovedCollectionItem>
FacadeDesktopCollectionRepository::removeItems(const std::vector<CollectionItemID>& ids)
{
    // Only the database side is handled by this call; the returned records are what the photo
    // methods and restoreItem take, so a caller that offers undo must keep them.
    return m_sources.collection->removeItems(ids);
}

std::optional<std::vector<std::uint8_t>>
FacadeDesktopCollectionRepository::photoFile(const RemovedCollectionItem& removed)
{
    // The function is tested before the path is dereferenced, and either one missing gives an
    // empty result. The record is const, so the bytes reach the caller only as the return value.
    // They have to be read before removePhotoFile deletes the file.
    return m_sources.readPhotoFile && removed.photoPath ? m_sources.readPhotoFile(*removed.photoPath) : std::nullopt;
}

void FacadeDesktopCollectionRepository::removePhotoFile(const RemovedCollectionItem& removed)
{
    // A copy without a photo path has no file to delete, so the call does nothing.
    if (m_sources.removePhotoFile && removed.photoPath) {
        m_sources.removePhotoFile(*removed.photoPath);
    }
}

void FacadeDesktopCollectionRepository::restoreItem(const RemovedCollectionItem& removed)
{
    // The database comes first: if the copy cannot be restored this throws, and no photo file is
    // written for a copy that does not exist. If the photo write throws instead, the copy is
    // already back.
    m_sources.collection->restoreRemovedItem(removed);
    // Depends on the bytes carried in the record, not on photoPath: a record that has a path but
    // no bytes is restored without its file.
    if (removed.photo && m_sources.writePhotoFile) {
        // The file is written under the copy's id and the old path is not passed on.
        m_sources.writePhotoFile(removed.id, *removed.photo);
    }
}

} // namespace tessavane

/*
 * Routes image work to three stores over one database: image records to the artwork store, photo
 * sync to the sync record store, and photo deletion to the collection store.
 */
#include "data/repositories/sqlite_image_repository.h"

#include "data/stores/artwork/artwork_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"

namespace tessavane {

SQLiteImageRepository::SQLiteImageRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

std::optional<CardImageRecord> SQLiteImageRepository::record(const ImageID& id)
{
    return ArtworkStore(*m_database).imageRecord(id);
}

void SQLiteImageRepository::upsert(const CardImageRecord& record)
{
    ArtworkStore(*m_database).upsertImage(record);
}

void SQLiteImageRepository::queuePhotoSync(const ImageID& id)
{
    // The sync store takes the plain identifier, hence rawValue(). This call only queues the
    // change; nothing is uploaded here.
    CollectionSyncRecordStore(*m_database).enqueuePersonalImageChange(id.rawValue());
}

void SQLiteImageRepository::deletePhoto(const ImageID& id)
{
    CollectionStore(*m_database).deleteCopyPhoto(id, true);
}

} // namespace tessavane

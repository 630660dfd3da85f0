#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CloudSyncLiveState;
class SQLiteDatabase;

// Writes a record the server holds through its kind's applier, and the photo files that travel with the records:
// a downloaded picture is stored under its 64-digit name, and the files applied records left are removed once what
// left them is written.
class CloudSyncRecordApplier {
public:
    // Without an image root no file is written or removed.
    CloudSyncRecordApplier(SQLiteDatabase& database, CloudSyncLiveState& live,
                           std::optional<std::filesystem::path> imageRoot);

    // The applier of the record's kind; kinds that are never applied here are skipped with a log line. The photo
    // file a deleted copy or a changed or deleted photo leaves is noted for removeLeftPhotoFiles.
    void applyByKind(const PersonalSyncRecord& record);
    // Writes the record through its kind's applier and counts its effect on the owned copy of the same name.
    void applyCollectionRecord(const PersonalSyncRecord& record);
    void writePersonalImage(const PersonalSyncRecord& record, const std::vector<std::uint8_t>& data);
    void noteLeftPhotoFile(const std::optional<std::string>& relativePath);
    // The copy's photo file, read before its deletion was applied, once the copy is gone.
    void noteFileOfDeletedCopy(const CollectionItemID& copy, const std::optional<std::string>& file);
    // Deletes the noted photo files no image row names any more, once what left them is written.
    void removeLeftPhotoFiles();

private:
    void applyKind(const PersonalSyncRecord& record);
    // A photo's record applied; the same picture stays where it lies here, whatever another computer names its file.
    void applyPersonalImage(const PersonalSyncRecord& record);

    SQLiteDatabase& m_database;
    CloudSyncLiveState& m_live;
    std::optional<std::filesystem::path> m_imageRoot;
    AppLogger m_log{AppLogCategory::cloudSync};
    AppLogger m_assetLog{AppLogCategory::cloudAssets};
    std::mutex m_mutex;
    // Photo files applied records left; under m_mutex.
    std::vector<std::string> m_leftPhotoFiles;
};

} // namespace tessavane

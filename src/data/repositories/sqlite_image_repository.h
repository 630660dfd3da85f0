#pragma once

#include "data/repositories/catalog_repositories.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The stored image records of cards and copies, and the sync of copies' photos.
class SQLiteImageRepository final : public ImageRepository {
public:
    explicit SQLiteImageRepository(std::shared_ptr<SQLiteDatabase> database);

    std::optional<CardImageRecord> record(const ImageID& id) override;
    void upsert(const CardImageRecord& record) override;
    void queuePhotoSync(const ImageID& id) override;
    void deletePhoto(const ImageID& id) override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane

#pragma once

#include "data/database/sqlite_database.h"
#include "models/catalog/card_image_record.h"
#include "services/images/image_cache_manager.h"
#include "support/test_environment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

// A temporary storage root with an "Images" folder and a database holding one series and set; cards are added
// with an image row of each size and, when asked, artwork files laid out as the image cache keeps them.
class VisualCatalogFixture {
public:
    VisualCatalogFixture();

    SQLiteDatabase& database() { return *m_database; }
    const std::filesystem::path& root() const { return m_folder.path(); }
    const std::shared_ptr<ImageCacheManager>& cache() const { return m_cache; }

    // A card with cardSmall and cardLarge image rows ("<id>.image.<kind>") and no local file yet.
    void addCard(const std::string& id, const std::string& name);
    // Writes the file under "Images/Cards/<id>/" and records it on the card's row of that kind (path and SHA-256).
    void storeArtwork(const std::string& id, ImageKind kind, const std::vector<std::uint8_t>& bytes);
    // Writes a file below the root without recording it.
    void writeFile(const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
    void removeCard(const std::string& id);

    // A seeded 300 × 420 PNG: a colour field with a few blocks, different for every seed.
    static std::vector<std::uint8_t> artworkPNG(std::uint32_t seed, int width = 300, int height = 420);

private:
    TemporaryDirectory m_folder;
    std::unique_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<ImageCacheManager> m_cache;
};

} // namespace tessavane::testing

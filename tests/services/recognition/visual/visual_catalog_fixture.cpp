/*
 * Sets up a small card catalog in a temporary folder: a real SQLite database, artwork files on
 * disk and an image cache over the same root. The constructor inserts the series and set that
 * addCard names in its rows, and addCard inserts the image rows that storeArtwork later updates,
 * so a card has to be added before its artwork is stored. The pictures come from artworkPNG, which
 * draws them from a seed alone and touches neither the database nor the folder.
 */
#include "services/recognition/visual/visual_catalog_fixture.h"

#include "data/database/statement_values.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/images/codec/platform_image_codec.h"

#include <fstream>
#include <random>

namespace tessavane::testing {
namespace {

// One fixed time for created and updated columns keeps the rows the same from run to run.
constexpr char visualFixtureTime[] = "2024-01-01T00:00:00.000Z";

} // namespace

VisualCatalogFixture::VisualCatalogFixture()
    : m_database(std::make_unique<SQLiteDatabase>(m_folder.path() / "catalog.sqlite"))
{
    m_database->open();
    // The schema has to be there before the inserts below, and the series goes in before the set
    // that refers to it.
    m_database->ensureSchema("1.0.0");
    m_database->execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                        "('series.test.sv', 'test', 'sv', 'Scarlet & Violet');"
                        "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                        "('set.test.sv01', 'test', 'sv01', 'series.test.sv', 'Scarlet & Violet');");
    // Downloads are never reached here: the client only completes the cache.
    m_cache = ImageCacheManager::create(
        {.rootURL = m_folder.path(),
         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), std::chrono::milliseconds(0))});
}

void VisualCatalogFixture::addCard(const std::string& id, const std::string& name)
{
    m_database->run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, created_at, "
                    "updated_at) VALUES (?, 'test', ?, 'set.test.sv01', ?, 'Pokemon', ?, ?);",
                    bindValues(id, id, name, visualFixtureTime, visualFixtureTime));
    for (const auto kind : {ImageKind::cardSmall, ImageKind::cardLarge}) {
        const std::string kindText(toString(kind));
        m_database->run("INSERT INTO card_images (id, card_id, kind, provider, created_at, updated_at) VALUES "
                        "(?, ?, ?, 'test', ?, ?);",
                        bindValues(id + ".image." + kindText, id, kindText, visualFixtureTime, visualFixtureTime));
    }
}

void VisualCatalogFixture::writeFile(const std::string& relativePath, const std::vector<std::uint8_t>& bytes)
{
    // The path must be relative: joining an absolute one with / would replace the root and write
    // outside the folder.
    const auto file = root() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the bytes as given on every platform; an existing file is truncated, so a
    // second write replaces the picture.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void VisualCatalogFixture::storeArtwork(const std::string& id, ImageKind kind, const std::vector<std::uint8_t>& bytes)
{
    const auto path = CatalogArtworkPaths::relativePath(CardID(id), kind);
    writeFile(path, bytes);
    const auto checksum = Checksum::sha256(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The id is put together just as addCard does it. For a card that was not added the UPDATE
    // matches no row, and only the file is left behind.
    m_database->run("UPDATE card_images SET local_relative_path = ?, checksum_sha256 = ? WHERE id = ?;",
                    bindValues(path, checksum, id + ".image." + std::string(toString(kind))));
}

void VisualCatalogFixture::removeCard(const std::string& id)
{
    // Only the row in cards is named here; files written for the card stay on disk.
    m_database->run("DELETE FROM cards WHERE id = ?;", bindValues(id));
}

std::vector<std::uint8_t> VisualCatalogFixture::artworkPNG(std::uint32_t seed, int width, int height)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    const auto background = std::array{level(random), level(random), level(random)};
    struct Block {
        int x, y, w, h;
        std::array<int, 3> colour;
    };
    std::vector<Block> blocks;
    for (int index = 0; index < 6; ++index) {
        // Braced initialisers are evaluated left to right, so the draws keep a fixed order and a
        // seed repeats its picture. At width 63 the largest x is 255 * 63 / 256 = 62, inside the
        // image, and the block width runs from 20 to 51.
        blocks.push_back({level(random) * width / 256, level(random) * height / 256, 20 + level(random) * width / 512,
                          20 + level(random) * height / 512, std::array{level(random), level(random), level(random)}});
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto colour = background;
            // There is no break: where blocks overlap the last one wins. Parts of a block beyond
            // the right or bottom edge are simply never visited.
            for (const auto& block : blocks) {
                if (x >= block.x && x < block.x + block.w && y >= block.y && y < block.y + block.h) {
                    colour = block.colour;
                }
            }
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(colour[0]), static_cast<std::uint8_t>(colour[1]),
                                         static_cast<std::uint8_t>(colour[2]), 255});
        }
    }
    return *PlatformImageCodec::pngData(ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels)));
}

} // namespace tessavane::testing

/*
 * Fills two catalogs with different small collections, one for a desktop and one for a phone, and
 * reads a collection back as text so that both sides can be compared after a sync. The fill
 * functions add a copy first and then hang a location, a favourite or a photo on it. Photo rows
 * hold paths relative to the storage root, so two devices with different roots can still compare
 * equal.
 */
#pragma once

#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/image_cache_manager.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessavane::testing {

// The image cache over a storage root; the sync never downloads through it.
inline std::shared_ptr<ImageCacheManager> personalImageCache(const std::filesystem::path& root)
{
    return ImageCacheManager::create(
        {.rootURL = root,
         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), std::chrono::milliseconds(0))});
}

// What a collector would compare on two devices after a sync: copies, locations, wishlist entries, favourites and
// photos with their checksums.
inline std::map<std::string, std::vector<std::string>> collectionOf(SQLiteDatabase& database)
{
    // Reads the first column of each row. In SQL, joining text with a NULL makes the whole value
    // NULL, which would show here as a single dash. The queries therefore replace missing notes
    // and locations with empty text, and each has a fixed order so that equal collections give
    // equal lists.
    const auto column = [&](const std::string& sql) {
        return database.query(sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or("-"); });
    };
    return {
        {"items", column("SELECT id || ':' || card_id || ':' || quantity || ':' || COALESCE(notes, '') || ':' || "
                         "COALESCE(location_id, '') FROM collection_items ORDER BY id;")},
        {"locations", column("SELECT id || ':' || name FROM collection_locations ORDER BY id;")},
        {"wishlist", column("SELECT id || ':' || card_id || ':' || priority FROM wishlist_items ORDER BY id;")},
        {"flags", column("SELECT card_id FROM collection_card_flags WHERE is_favorite = 1 ORDER BY card_id;")},
        {"photos", column("SELECT id || ':' || local_relative_path || ':' || checksum_sha256 FROM card_images "
                          "WHERE kind = 'collectionPhoto' ORDER BY id;")},
    };
}

inline void addCopy(SQLiteDatabase& database, const std::string& id, const std::string& cardID, std::int64_t quantity)
{
    // The times are fixed, so the rows are the same in every run. The copy starts in loc-main, and
    // a caller that wants another location moves it afterwards.
    database.run("INSERT INTO collection_items (id, card_id, quantity, location_id, created_at, updated_at) VALUES (?, "
                 "?, ?, 'loc-main', '2025-05-01T00:00:00.000Z', '2025-05-01T00:00:00.000Z');",
                 bindValues(id, cardID, quantity));
}

// A photo of the copy: its file under the storage root and its row; returns the file's checksum.
inline std::string addPhoto(SQLiteDatabase& database, const std::filesystem::path& root, const std::string& itemID,
                            const std::string& cardID, const std::string& bytes, const std::string& name = "front.jpg")
{
    // For item-desk and the default name the file is Images/Collection/item-desk/front.jpg and the
    // row's id is img-item-desk-front.jpg. A second photo of the same copy needs another name, or
    // both would clash.
    const auto relative = "Images/Collection/" + itemID + "/" + name;
    AtomicFile::replace(root / relative, bytes);
    const auto checksum = Checksum::sha256(bytes);
    const auto imageID = "img-" + itemID + "-" + name;
    database.run("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
                 "created_at, updated_at) VALUES (?, ?, 'collectionPhoto', 'local', ?, ?, "
                 "'2025-06-01T00:00:00.000Z', '2025-06-01T00:00:00.000Z');",
                 bindValues(imageID, cardID, relative, checksum));
    // The copy must exist before its photo is added: an update that matches no row changes nothing
    // and reports no error.
    database.run("UPDATE collection_items SET user_photo_image_id = ? WHERE id = ?;", bindValues(imageID, itemID));
    return checksum;
}

// Each side its own copies, location, wishlist entry, favourite and photo.
inline void fillDesktopCollection(SQLiteDatabase& database, const std::filesystem::path& root)
{
    namespace Keys = CatalogFixtureKeys;
    addCopy(database, "item-desk", Keys::raichu, 3);
    // The location is inserted before the copy is moved into it.
    database.execute("INSERT INTO collection_locations (id, name, kind) VALUES ('loc-binder', 'Red binder', "
                     "'binder'); UPDATE collection_items SET location_id = 'loc-binder' WHERE id = 'item-desk';");
    CollectionStore(database).setCardFavoriteFlag(CardID(Keys::raichu), true, false);
    addPhoto(database, root, "item-desk", Keys::raichu, "desk photo bytes");
}

inline void fillPhoneCollection(SQLiteDatabase& database, const std::filesystem::path& root)
{
    namespace Keys = CatalogFixtureKeys;
    // The id, card and quantity differ from the desktop's, so after a sync both copies should be
    // found on both sides.
    addCopy(database, "item-phone", Keys::hoOh, 2);
    // Borrows the wishlist's id from an entry already in the catalog. With an empty wishlist_items
    // table the SELECT yields no row and nothing is added.
    database.execute("INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, created_at) SELECT "
                     "'wish-phone', wishlist_id, 'card.tcgdex.sv01-062', 'high', '2025-06-01T00:00:00.000Z' FROM "
                     "wishlist_items LIMIT 1;");
    CollectionStore(database).setCardFavoriteFlag(CardID(Keys::hoOh), true, false);
    addPhoto(database, root, "item-phone", Keys::hoOh, "phone photo bytes");
}

} // namespace tessavane::testing

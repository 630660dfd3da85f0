#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/set_override_record.h"
#include "services/catalog_browser/catalog_set_editing.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

class CatalogAssetProvider;
class CatalogStore;
class CatalogSyncServicing;
class ImageCacheServicing;

// The one writer of a set's local overrides (name, series, release date, official count) and its custom logo, and
// the resync of one installed set with a fresh provider logo. Safe from any thread: each read-modify-write of an
// override row runs under a short lock, never held across the resync, a download or a file write.
class CatalogSetEditingService final : public CatalogSetEditing {
public:
    using Bytes = std::vector<std::uint8_t>;

    // `assets` may be null: the provider logo is then never fetched.
    CatalogSetEditingService(std::shared_ptr<CatalogStore> catalog, std::shared_ptr<CatalogSyncServicing> sync,
                             std::shared_ptr<ImageCacheServicing> cache, std::shared_ptr<CatalogAssetProvider> assets);

    bool isAvailable() const override { return true; }

    // Values equal to the provider's are no override; a record left holding nothing deletes the row. Throws
    // AppError::notFound("set") for a set that is not installed.
    void saveMetadata(const SetID& setID, const std::string& name, const std::optional<SeriesID>& seriesID,
                      const std::optional<Timestamp>& releaseDate,
                      const std::optional<std::int64_t>& officialCardCount);
    // Writes the new logo file, records its path, then deletes the previous logo file. Throws AppError::cache with
    // the "sets.invalid_image" text for bytes that do not decode, and for a set id unfit for a file name.
    std::string importLogo(const SetID& setID, const Bytes& data, const std::string& sourceExtension) override;
    void removeLocalLogo(const SetID& setID) override;
    // Clears every metadata override; a custom logo stays.
    void restoreProviderMetadata(const SetID& setID);
    // Re-checks the installed set, then fetches the provider logo again unless the set has a custom logo.
    void refreshInstalledSet(const SetID& setID) override;

    // Bytes an image source decodes: the first picture, at most 4096 pixels on its longer side.
    static bool isDecodableImage(const Bytes& data);
    // The bytes to store and their extension: pictures longer than 2048 pixels become a 2048-pixel PNG; PNG, JPEG,
    // WebP and HEIC are kept as they are; anything else is re-encoded as PNG.
    static std::pair<Bytes, std::string> preparedLogoData(const Bytes& data);
    // "png", "jpg" or "webp" from the leading bytes; "png" for anything else.
    static std::string inferredExtension(const Bytes& data);
    // Same calendar day (time of day ignored), or both absent.
    static bool datesMatch(const std::optional<Timestamp>& lhs, const std::optional<Timestamp>& rhs);

private:
    // Downloads the provider logo again; a failed download or write is logged, bytes that do not decode are
    // ignored. Throws only when the set cannot be read.
    void refreshProviderLogo(const SetID& setID);
    SetOverrideRecord overrideOrNew(const SetID& setID);
    // Upserts the record, or deletes the row when it holds nothing.
    void store(const SetOverrideRecord& record);

    std::shared_ptr<CatalogStore> m_catalog;
    std::shared_ptr<CatalogSyncServicing> m_sync;
    std::shared_ptr<ImageCacheServicing> m_cache;
    std::shared_ptr<CatalogAssetProvider> m_assets;
    AppLogger m_log{AppLogCategory::sync};
    std::mutex m_overrides;
};

} // namespace tessavane

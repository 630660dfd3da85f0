/*
 * Edits a catalog set by keeping the user's changes in an override record beside the provider's
 * values. Each edit loads the record, changes it and stores it under m_overrides, so two edits at
 * once cannot lose each other's fields. Logo files are written and removed outside that lock,
 * which covers only the record. Refreshing a set synchronizes it first and then fetches the
 * provider's logo if the set has no local one.
 */
#include "services/catalog/catalog_set_editing_service.h"

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/storage/storage_path.h"
#include "foundation/text/text_folding.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

constexpr int logoMaximumPixel = 2048;
constexpr double decodeCheckMaximumPixel = 4096;

Timestamp editingNow()
{
    return std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
}

// A set id becomes a path component only when it is fit for one.
void requireSafeSetID(const SetID& setID)
{
    if (!StoragePath::isSafeFileName(setID.rawValue())) {
        throw AppError::cache("Invalid set identifier");
    }
}

// A logo path read from the row is only ever a file of this set's own logo folder.
bool isOwnLogoPath(const SetID& setID, std::string_view path)
{
    // The closing slash keeps set "ab1" from claiming files of "ab10", and the size test demands
    // something after the folder.
    const std::string folder = "Images/CatalogArtwork/Sets/" + setID.rawValue() + "/";
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder;
}

std::optional<std::string> storedLogoPath(const SetOverrideRecord& record)
{
    // A blank path counts as no logo, so nobody tries to delete a file by it.
    if (!record.localLogoRelativePath || Text::isBlank(*record.localLogoRelativePath)) {
        return std::nullopt;
    }
    return record.localLogoRelativePath;
}

} // namespace

CatalogSetEditingService::CatalogSetEditingService(std::shared_ptr<CatalogStore> catalog,
                                                   std::shared_ptr<CatalogSyncServicing> sync,
                                                   std::shared_ptr<ImageCacheServicing> cache,
                                                   std::shared_ptr<CatalogAssetProvider> assets)
    : m_catalog(std::move(catalog))
    , m_sync(std::move(sync))
    , m_cache(std::move(cache))
    , m_assets(std::move(assets))
{
}

// Call with m_overrides held, up to and including store(). A new record exists only in memory
// until then.
SetOverrideRecord CatalogSetEditingService::overrideOrNew(const SetID& setID)
{
    if (auto existing = m_catalog->setOverride(setID)) {
        return std::move(*existing);
    }
    SetOverrideRecord record;
    record.setID = setID;
    record.updatedAt = editingNow();
    return record;
}

void CatalogSetEditingService::store(const SetOverrideRecord& record)
{
    // Dropping the last override removes the row instead of leaving an empty one. The delete is
    // also requested when an edit changed nothing and no row existed.
    if (record.isEmpty()) {
        m_catalog->deleteSetOverride(record.setID);
    } else {
        m_catalog->saveSetOverride(record);
    }
}

void CatalogSetEditingService::saveMetadata(const SetID& setID, const std::string& name,
                                            const std::optional<SeriesID>& seriesID,
                                            const std::optional<Timestamp>& releaseDate,
                                            const std::optional<std::int64_t>& officialCardCount)
{
    // Held from the load to the store, since a logo import in between would otherwise be
    // overwritten with the old path.
    const std::lock_guard lock(m_overrides);
    const auto set = m_catalog->set(setID);
    if (!set) {
        throw AppError::notFound("set");
    }
    auto record = overrideOrNew(setID);
    const std::string trimmedName = Text::trimmed(name);
    // Only what differs from the provider is kept as an override: with provider name "Base", the
    // input " Base " is trimmed, found equal and clears the override.
    const std::string& providerName = set->providerName.empty() ? set->name : set->providerName;
    record.name =
        trimmedName.empty() || trimmedName == providerName ? std::nullopt : std::optional<std::string>(trimmedName);
    const SeriesID& providerSeries = set->providerSeriesID.value_or(set->seriesID);
    record.seriesID = seriesID && *seriesID != providerSeries ? seriesID : std::nullopt;
    // An empty input cannot be an override of its own; it means the provider's value. With a
    // provider count of 102, entering 102 or nothing stores none, and 110 stores 110. printedName
    // and the logo path are left as they are.
    record.releaseDate = datesMatch(releaseDate, set->providerReleaseDate) ? std::nullopt : releaseDate;
    record.officialCardCount =
        officialCardCount && officialCardCount != set->providerOfficialCardCount ? officialCardCount : std::nullopt;
    record.updatedAt = editingNow();
    store(record);
}

// The file extension follows from the bytes, not from sourceExtension. Returns the relative path
// that the record now names.
std::string CatalogSetEditingService::importLogo(const SetID& setID, const Bytes& data,
                                                 const std::string& sourceExtension)
{
    (void)sourceExtension;
    // Checked before anything is written, because the id becomes part of the logo's path.
    requireSafeSetID(setID);
    if (!isDecodableImage(data)) {
        throw AppError::cache(L10n::text("sets.invalid_image"));
    }
    const auto [bytes, extension] = preparedLogoData(data);
    const std::string path = CatalogSetPresentation::userArtworkRelativePath(setID, extension);
    // The new file is in place before the row names it, and the old one goes only once the row no longer does, so
    // a failed step never leaves the set without a logo.
    m_cache->storeLocal(bytes, path);
    std::optional<std::string> replaced;
    {
        const std::lock_guard lock(m_overrides);
        auto record = overrideOrNew(setID);
        // Read before the path is overwritten, as it is the only trace of the old file.
        replaced = storedLogoPath(record);
        record.localLogoRelativePath = path;
        record.updatedAt = editingNow();
        store(record);
    }
    // If the path is unchanged, the new file has already replaced the old one, and removing it
    // would delete the logo just imported.
    if (replaced && *replaced != path && isOwnLogoPath(setID, *replaced)) {
        m_cache->removeLocal(*replaced);
    }
    return path;
}

void CatalogSetEditingService::removeLocalLogo(const SetID& setID)
{
    requireSafeSetID(setID);
    std::optional<std::string> removed;
    {
        const std::lock_guard lock(m_overrides);
        auto record = m_catalog->setOverride(setID);
        if (!record) {
            return;
        }
        removed = storedLogoPath(*record);
        record->localLogoRelativePath.reset();
        record->updatedAt = editingNow();
        // The row gives up the path before the file is deleted, so a failed store leaves both in
        // place. Other overrides in the record stay.
        store(*record);
    }
    if (removed && isOwnLogoPath(setID, *removed)) {
        m_cache->removeLocal(*removed);
    }
}

void CatalogSetEditingService::restoreProviderMetadata(const SetID& setID)
{
    const std::lock_guard lock(m_overrides);
    auto record = m_catalog->setOverride(setID);
    if (!record) {
        return;
    }
    // The logo path is not reset, so a set with its own logo keeps it and its row. Unlike
    // saveMetadata(), this also clears printedName.
    record->name.reset();
    record->printedName.reset();
    record->seriesID.reset();
    record->releaseDate.reset();
    record->officialCardCount.reset();
    record->updatedAt = editingNow();
    store(*record);
}

void CatalogSetEditingService::refreshInstalledSet(const SetID& setID)
{
    m_sync->synchronizeSet(setID);
    // Read after the synchronization, which may have changed the set. A failed synchronization
    // throws and skips the logo.
    const auto set = m_catalog->set(setID);
    if (set && set->localLogoRelativePath && !Text::isBlank(*set->localLogoRelativePath)) {
        return;
    }
    refreshProviderLogo(setID);
}

void CatalogSetEditingService::refreshProviderLogo(const SetID& setID)
{
    const auto set = m_catalog->set(setID);
    // Having no asset provider is allowed and simply means no download.
    if (!set || !set->logoRemoteURL || !m_assets) {
        return;
    }
    try {
        requireSafeSetID(setID);
        const std::string url = m_assets->resolvedFetchURL(*set->logoRemoteURL, CatalogArtworkKind::setLogo);
        const auto data = m_assets->fetchData(url, "set-logo:" + setID.rawValue(), CatalogRequestPriority::interactive);
        // Checked before the write, so a reply that is not an image cannot replace a good logo.
        if (!isDecodableImage(data)) {
            return;
        }
        // Written beside the old logo and renamed over it: a failed write keeps the old one.
        m_cache->storeLocal(data, ImageCacheManager::relativePath(setID, ImageKind::setLogo));
    } catch (const std::exception& error) {
        m_log.error("[SetResync] provider logo refresh failed id=" + setID.rawValue(), error);
    }
}

bool CatalogSetEditingService::isDecodableImage(const Bytes& data)
{
    // Really decodes the data instead of going by its first bytes; the size limit bounds the
    // resulting picture.
    return !data.empty() && PlatformImageCodec::thumbnail(data, decodeCheckMaximumPixel) != nullptr;
}

std::string CatalogSetEditingService::inferredExtension(const Bytes& data)
{
    const auto startsWith = [&](std::initializer_list<std::uint8_t> prefix) {
        // The length is compared first, so data shorter than the prefix is never read past its
        // end. Data that fits none of the signatures is named png.
        return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
    };
    if (startsWith({0x89, 0x50, 0x4E, 0x47})) {
        return "png";
    }
    if (startsWith({0xFF, 0xD8, 0xFF})) {
        return "jpg";
    }
    if (data.size() >= 12 && data[8] == 'W' && data[9] == 'E' && data[10] == 'B' && data[11] == 'P') {
        return "webp";
    }
    return "png";
}

std::pair<CatalogSetEditingService::Bytes, std::string> CatalogSetEditingService::preparedLogoData(const Bytes& data)
{
    const auto size = PlatformImageCodec::pixelSize(data);
    // Only a longer side above 2048 is scaled: 3000 by 1500 is, 2048 by 2048 keeps its original
    // bytes. If scaling or encoding fails, the original goes through the steps below.
    if (size && std::max(size->width, size->height) > logoMaximumPixel) {
        if (const auto scaled = PlatformImageCodec::thumbnail(data, logoMaximumPixel)) {
            if (auto png = PlatformImageCodec::pngData(*scaled)) {
                return {std::move(*png), "png"};
            }
        }
    }
    const auto format = PlatformImageCodec::format(data);
    // Handled apart because inferredExtension() does not know this format and would name it png.
    if (format == PlatformImageCodec::ImageFormat::heif) {
        return {data, "heic"};
    }
    if (format) {
        return {data, CatalogSetPresentation::sanitizedExtension(inferredExtension(data))};
    }
    // The format is not recognized here, so the picture is decoded and written anew as PNG to make
    // content and extension agree.
    if (const auto decoded = PlatformImageCodec::thumbnail(data, PlatformImageCodec::maximumOrientedPixel)) {
        if (auto png = PlatformImageCodec::pngData(*decoded)) {
            return {std::move(*png), "png"};
        }
    }
    return {data, "png"};
}

bool CatalogSetEditingService::datesMatch(const std::optional<Timestamp>& lhs, const std::optional<Timestamp>& rhs)
{
    // Two missing dates match, while a missing and a present one differ.
    if (!lhs || !rhs) {
        return !lhs && !rhs;
    }
    // Compared as calendar text, so moments that give the same string do not create an override.
    return ISO8601::calendarString(lhs) == ISO8601::calendarString(rhs);
}

} // namespace tessavane

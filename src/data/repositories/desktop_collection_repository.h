#pragma once

#include "data/stores/collection/removed_collection_item.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_query.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CardRepository;
class CollectionRepository;
class SettingsRepository;
class TaxonomyRepository;

// What the desktop collection page reads and writes through the repository facade. Blocking calls that throw
// database errors; the page runs them on worker threads. Writes to owned copies post collectionDidChange.
class DesktopCollectionRepository {
public:
    virtual ~DesktopCollectionRepository() = default;

    virtual AppSettings settings() = 0;
    virtual std::vector<ExpansionSet> allSets() = 0;
    virtual std::vector<Condition> conditions() = 0;
    virtual std::vector<CollectionLocation> locations() = 0;
    virtual std::int64_t browseCount(const CollectionQuery& query) = 0;
    virtual std::vector<CollectionItemRecord> browse(const CollectionQuery& query) = 0;
    virtual std::vector<CollectionTypeCount> typeCounts() = 0;
    virtual std::optional<CatalogCardDetail> card(const CardID& id) = 0;

    virtual void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) = 0;
    virtual void setCardFavorite(const CardID& cardID, bool isFavorite) = 0;
    virtual void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) = 0;
    virtual void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                            const std::optional<std::string>& notes) = 0;
    virtual void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
                      std::optional<std::int64_t> page, std::optional<std::int64_t> slot) = 0;
    virtual void move(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                      std::optional<std::int64_t> page, std::optional<std::int64_t> slot) = 0;
    // Deletes the copies in one transaction and returns what each took away, for restoreItem.
    virtual std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) = 0;
    // The bytes of the photo file the removal left (RemovedCollectionItem::photoPath); none when it left none.
    virtual std::optional<std::vector<std::uint8_t>> photoFile(const RemovedCollectionItem& removed) = 0;
    // Deletes the photo file the removal left, when it left one.
    virtual void removePhotoFile(const RemovedCollectionItem& removed) = 0;
    // Puts a removed copy back as it was, its photo file included; throws when the copy cannot come back.
    virtual void restoreItem(const RemovedCollectionItem& removed) = 0;
};

// The page's calls forwarded to the facade's interfaces and the taxonomy store. Holds its sources while it lives.
class FacadeDesktopCollectionRepository final : public DesktopCollectionRepository {
public:
    struct Sources {
        std::shared_ptr<CollectionRepository> collection;
        std::shared_ptr<CardRepository> cards;
        std::shared_ptr<SettingsRepository> settings;
        std::shared_ptr<TaxonomyRepository> taxonomy;
        // Deletes and reads a photo file by its path under the storage root; when empty no photo is removed or kept.
        std::function<void(const std::string&)> removePhotoFile;
        std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)> readPhotoFile;
        // Writes a restored copy's photo file back where its restored row says; when empty no photo comes back.
        std::function<void(const CollectionItemID&, const std::vector<std::uint8_t>&)> writePhotoFile;
    };

    explicit FacadeDesktopCollectionRepository(Sources sources);

    AppSettings settings() override;
    std::vector<ExpansionSet> allSets() override;
    std::vector<Condition> conditions() override;
    std::vector<CollectionLocation> locations() override;
    std::int64_t browseCount(const CollectionQuery& query) override;
    std::vector<CollectionItemRecord> browse(const CollectionQuery& query) override;
    std::vector<CollectionTypeCount> typeCounts() override;
    std::optional<CatalogCardDetail> card(const CardID& id) override;
    void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) override;
    void setCardFavorite(const CardID& cardID, bool isFavorite) override;
    void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) override;
    void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override;
    void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
              std::optional<std::int64_t> page, std::optional<std::int64_t> slot) override;
    void move(const CollectionItemID& id, const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
              std::optional<std::int64_t> slot) override;
    std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) override;
    std::optional<std::vector<std::uint8_t>> photoFile(const RemovedCollectionItem& removed) override;
    void removePhotoFile(const RemovedCollectionItem& removed) override;
    void restoreItem(const RemovedCollectionItem& removed) override;

private:
    Sources m_sources;
};

} // namespace tessavane

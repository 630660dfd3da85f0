#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_cursor.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_counts.h"
#include "models/catalog/database_information.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"
#include "models/catalog/set_override_record.h"
#include "models/catalog_transfer/sync_kind.h"
#include "models/collection/collection_totals.h"
#include "models/settings/app_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The catalog reads of the browsing, details, search, settings and picker screens. None of them posts a notification.
namespace tessavane {

class CardRepository {
public:
    virtual ~CardRepository() = default;

    virtual std::optional<CatalogCardDetail> card(const CardID& id) = 0;
    virtual std::vector<CatalogCardSummary> setBrowseCards(const SetID& setID) = 0;
    // At most `limit` of the set's cards in collector-number order, after the cursor (from the first without one).
    virtual std::vector<CatalogCardSummary> cardSummaries(const SetID& setID, const std::optional<CardCursor>& after,
                                                          std::int64_t limit) = 0;
    // Newest release first (sets without a date last), then by name; at most `limit`.
    virtual std::vector<ExpansionSet> recentSets(std::int64_t limit) = 0;
    virtual std::vector<Series> seriesList() = 0;
    virtual std::optional<Series> series(const SeriesID& id) = 0;
    virtual std::vector<ExpansionSet> sets(const SeriesID& seriesID) = 0;
    virtual std::vector<ExpansionSet> allSets() = 0;
    virtual std::optional<ExpansionSet> set(const SetID& id) = 0;
    virtual CatalogCounts catalogCounts() = 0;
    virtual std::optional<SetCollectionCount> setCollectionCount(const SetID& setID) = 0;
    virtual std::optional<SetOverrideRecord> setOverride(const SetID& id) = 0;
    virtual void saveSetOverride(const SetOverrideRecord& record) = 0;
    virtual void deleteSetOverride(const SetID& id) = 0;
};

class ImageRepository {
public:
    virtual ~ImageRepository() = default;

    virtual std::optional<CardImageRecord> record(const ImageID& id) = 0;
    // On an existing row: card, set, kind, provider and creation stay; the remote URL is replaced even by none,
    // path, checksum, size and MIME type only by present values.
    virtual void upsert(const CardImageRecord& record) = 0;
    // A copy's photo queued for sync as its row now stands, a version on.
    virtual void queuePhotoSync(const ImageID& id) = 0;
    // Deletes a copy's photo that no copy shows any more, its deletion queued for sync.
    virtual void deletePhoto(const ImageID& id) = 0;
};

class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;

    virtual AppSettings load() = 0;
    virtual void save(const AppSettings& settings) = 0;
    // All reads or none: the first failing read fails the whole record. The image cache size is left at 0.
    virtual DatabaseInformation databaseInformation() = 0;
    // The end of the newest completed run of that kind.
    virtual std::optional<Timestamp> lastUpdate(SyncKind kind) = 0;
};

} // namespace tessavane
